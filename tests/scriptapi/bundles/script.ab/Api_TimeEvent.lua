-- TimeEvent: timers on the object that carries the component.
local api = require("ScriptApi")
return {
    class = "TimeEvent",
    instance = function(C) return GameObject("ApiTimers"):AddComponent(C) end,
    methods = {
        Add = function(t)
            local calls = 0
            t:Add(0, function() calls = calls + 1 end)
            api.Eq(calls, 1, "Add(0, f) calls f before it returns")
            t:Add(0.2, function() calls = calls + 1 end)
            api.Wait(0.5)
            api.Eq(calls, 2, "the delayed call")
        end,
        AddLoop = function(t)
            local calls = 0
            t:AddLoop(0.1, 0, function() calls = calls + 1 end)
            api.Eq(calls, 1, "the first call at once")
            api.WaitUntil(function() return calls >= 3 end, 2, "repeated calls")
            t.gameObject:SetActive(false)
        end,
    },
}
