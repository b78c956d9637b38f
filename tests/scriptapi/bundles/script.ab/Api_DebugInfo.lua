-- DebugInfo: the console's four fields, on a component scripts add.
local api = require("ScriptApi")
local function List(text) return function(d) api.Eq(#d[text], 0, text .. " starts empty") end end
return {
    class = "DebugInfo",
    instance = function(C) return GameObject("ApiDebugInfo"):AddComponent(C) end,
    fields = {
        buffinfo = {"rw", List("buffinfo")},
        debuginfo = {"rw", function(d)
            d.debuginfo = {"hp 10", "mp 3"}
            api.Eq(d.debuginfo[2], "mp 3")
        end},
        stateinfos = {"rw", List("stateinfos")},
        currskill = {"rw", function(d)
            d.currskill = "fireball"
            api.Eq(d.currskill, "fireball")
        end},
    },
}
