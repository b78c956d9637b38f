-- The channel bridge in the demo lobby: the global Channel table receives the native side's
-- callbacks; Start logs in through the channel (on Linux, gamehost's channel simulator) and,
-- once logged in, reports the role and shares an invitation link.
local LobbyChannel = {}

Channel = {}

function Channel.onLoginSucceed(result)
    print("channel: login succeeded " .. result)
    ThirdChannel.SubmitRoleData("demo-player", "Demo", 15, "2024-01-01 12:00:00", "1", "Demo Zone")
    ThirdChannel.ShareWebpage("https://example.com/invite?room=demo-lobby", "Join me", "A room is waiting", 0)
end
function Channel.onLoginFailed(result) print("channel: login failed " .. result) end
function Channel.onLogout() print("channel: logged out") end
function Channel.onJoinRoom(token) print("channel: invited to room " .. token) end
function Channel.onWXShareSucceed(args) print("channel: shared " .. args) end
function Channel.onWXShareFailed(args) print("channel: share failed " .. args) end
function Channel.QQ_onLoginSucceed(result) print("channel: QQ login succeeded " .. result) end

-- The share picture comes from the camera "NameCanvas/NameCamera", which renders into the
-- render texture its template names (ui.ab/ShareTexture); the host draws the link into it as
-- a QR code and writes share.png for the native side.
function LobbyChannel.SharePicture()
    local canvas = ResMgr.Inst:InstantiateUI("NameCanvas")
    if not canvas then
        print("channel: no NameCanvas template")
        return
    end
    canvas.name = "NameCanvas"
    local camera = canvas.transform:Find("NameCamera").gameObject:GetComponent(Camera)
    local target = camera.targetTexture
    print("channel: share camera renders into " .. target.width .. "x" .. target.height)
    ThirdChannel.ShareImage("https://example.com/invite?room=demo-lobby&from=demo-player", 384, 52,
                            "Join me", "A room is waiting", 0)
end

function LobbyChannel.Start()
    local invite = PlayerPrefs.GetString("InviteRoom", "")
    if invite ~= "" then print("channel: invitation waiting for room " .. invite) end
    print("channel: WX installed: " .. tostring(ThirdChannel.isWXAppInstalled()))
    ThirdChannel.Login()
end

return LobbyChannel
