-- GameFrame: a component whose table gets "Update" every frame.
local api = require("ScriptApi")
return {
    class = "GameFrame",
    instance = function(C) return GameObject("ApiGameFrame"):AddComponent(C) end,
    fields = {
        table = {"rw", function(frame)
            local t = {updates = 0}
            function t:Update(dt) self.updates = self.updates + 1 end
            frame.table = t
            api.Eq(frame.table, t, "frame.table")
            api.WaitUntil(function() return t.updates >= 2 end, 2, "two Update calls")
        end},
    },
}
