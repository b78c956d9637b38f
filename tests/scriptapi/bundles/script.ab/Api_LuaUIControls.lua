-- LuaBehaviour.LuaUIControls: the record a behaviour's controls list holds; scripts create it.
local api = require("ScriptApi")
return {
    class = "LuaBehaviour.LuaUIControls",
    instance = function(C) return C() end,
    fields = {
        obj = {"rw", function(c)
            local go = GameObject("ApiControl")
            c.obj = go
            api.Eq(c.obj, go)
        end},
        type = {"rw", function(c)
            c.type = LuaBehaviour.LuaUIControls.LuaUIType.Toggle
            api.Eq(c.type, 8)
        end},
    },
}
