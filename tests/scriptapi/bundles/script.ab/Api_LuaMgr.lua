-- LuaMgr: the singleton (one instance member) and the static helpers; and the loader behind
-- require, which reads the script bundle and nothing else.
local api = require("ScriptApi")
return {
    class = "LuaMgr",
    instance = function(C) return C.Inst end,
    hidden = {"Init", "DoFile", "NewObject", "GetGlobalTable", "FindFile", "ReadFile", "EncryptLuaFile", "luaLoader"},
    methods = {
        HasScript = function(m)
            api.Eq(m:HasScript("ScriptApi"), true)
            api.Eq(m:HasScript("scriptapi"), false, "names are exact")
        end,
    },
    statics = {
        GetMD5 = function(C)
            api.Eq(C.GetMD5("abc"), "900150983cd24fb0d6963f7d28e17f72")
            api.Eq(C.GetMD5(nil), nil, "GetMD5(nil)")
        end,
        LoadURLTexture2D = function(C) api.Eq(C.LoadURLTexture2D("http://scriptapi.test/none.png"), nil) end,
        SaveURLTexture2D = function(C)
            local url = "http://scriptapi.test/saved.png"
            C.SaveURLTexture2D(url, Texture2D(3, 2))
            local back = api.Live(C.LoadURLTexture2D(url), "the cached picture")
            api.Eq(back.width .. "x" .. back.height, "3x2")
        end,
        GetMacAddress = function(C) api.Eq(type(C.GetMacAddress()), "string") end,
        GetIP = function(C) api.Eq(type(C.GetIP()), "string") end,
        SetTransformParent = function(C)
            local parent, child = GameObject("ApiParent"), GameObject("ApiKid")
            child.transform.localPosition = Vector3(5, 5, 5)
            C.SetTransformParent(child.transform, parent.transform)
            api.Eq(child.transform.parent, parent.transform)
            api.Eq(child.transform.localPosition.x, 0, "local position reset")
        end,
        SetTransformParentKeepScale = function(C)
            local parent, child = GameObject("ApiParent2"), GameObject("ApiKid2")
            parent.transform.localScale = Vector3(2, 2, 2)
            C.SetTransformParentKeepScale(child.transform, parent.transform)
            api.Eq(child.transform.lossyScale.x, 1, "world scale kept")
        end,
        Vibrate = function(C) C.Vibrate() end,
        ReycastUI = function(C) api.Eq(C.ReycastUI(), nil, "nothing under a finger that is not down") end,
        SetRendererLayer = function(C)
            local go = GameObject("ApiRendered")
            go:AddComponent(MeshRenderer)
            C.SetRendererLayer(go, "UI")
            api.Eq(go.layer, LayerMask.NameToLayer("UI"))
        end,
    },
    staticFields = {
        Inst = {"r", function(C) api.True(rawequal(C.Inst, C.Inst), "the same object on every read") end},
    },
    checks = {
        ["require reads the script bundle only"] = function()
            local dir = Application.persistentDataPath
            local f = assert(io.open(dir .. "/ApiDiskMod.lua", "w"))
            f:write("apiLoadedFromDisk = true return {}")
            f:close()
            package.path = dir .. "/?.lua;./?.lua"
            package.cpath = dir .. "/?.so"
            local ok, err = pcall(require, "ApiDiskMod")
            api.Eq(ok, false, "require of a module that only the disk holds")
            api.True(tostring(err):find("module 'ApiDiskMod' not found", 1, true), "the missing-module error")
            api.Eq(apiLoadedFromDisk, nil, "the disk file ran")
            api.Eq(require("ScriptApiSuites"), require("ScriptApiSuites"), "bundle modules load once")
        end,
    },
}
