-- ThirdChannel: the channel bridge. The package's test runs gamehost with scriptapi's channel
-- simulator script, which answers the native calls and sends the callbacks back; they reach
-- the global table Channel, never a script-visible member.
local api = require("ScriptApi")

local heard = {}
Channel = {}
for _, name in ipairs({"onLoginSucceed", "onLoginFailed", "onLogout", "onJoinRoom", "onWXShareSucceed",
                       "onWXShareFailed", "QQ_onLoginSucceed"}) do
    Channel[name] = function(arg) heard[name] = arg or true end
end

local function Heard(name)
    api.WaitUntil(function() return heard[name] ~= nil end, 5, "Channel." .. name)
    local arg = heard[name]
    heard[name] = nil
    return arg
end

return {
    class = "ThirdChannel",
    instance = function(C) return GameObject.Find("ThirdChannel"):GetComponent(C) end,
    hidden = {"tc", "Kra_OnInviteRoom", "Kra_OnLoginSucceed", "Kra_OnLoginFailed", "Kra_OnLogout",
              "Kra_OnWXShareSucceed", "Kra_OnWXShareFailed", "QQ_OnLoginSucceed", "QRCode", "GenShareImage"},
    statics = {
        LoadConfig = function(C)
            local text = '{"name": "api", "id": 3, "openInviteRoom": false, "loginMode": 2}'
            C.LoadConfig(text)
            api.Eq(C.config, text)
        end,
        Init = function(C)
            C.Init()
            api.Eq(PlayerPrefs.GetString("InviteRoom", ""), "api-room-1", "the invitation token stored")
            api.Eq(Heard("onJoinRoom"), "api-room-1")
        end,
        Login = function(C)
            C.Login()
            api.Eq(Heard("onLoginSucceed"), "api-login")
        end,
        Logout = function(C)
            C.Logout()
            api.Eq(Heard("onLogout"), true)
        end,
        QQLogin = function(C)
            C.QQLogin()
            api.Eq(Heard("QQ_onLoginSucceed"), "api-qq")
        end,
        isWXAppInstalled = function(C) api.Eq(C.isWXAppInstalled(), true) end,
        isQQInstalled = function(C) api.Eq(C.isQQInstalled(), false) end,
        JoinQQGroup = function(C) C.JoinQQGroup("api-group-key") end,
        -- Without the camera "NameCanvas/NameCamera" there is no picture: a share failure.
        ShareImage = function(C)
            C.ShareImage("https://example.com/api", 10, 10, "title", "text", 0)
            api.Eq(Heard("onWXShareFailed"), "")
        end,
        ShareWebpage = function(C)
            C.ShareWebpage("https://example.com/api", "title", "text", 1)
            api.Eq(Heard("onWXShareSucceed"), "api-shared")
        end,
        SubmitRoleData = function(C) C.SubmitRoleData("p1", "Player", 15, "2024-01-01", "z1", "Zone") end,
    },
    staticFields = {
        config = {"rw", function(C)
            C.config = '{"openInviteRoom": true}'
            api.Eq(C.config, '{"openInviteRoom": true}')
        end},
    },
}
