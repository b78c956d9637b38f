-- UpDownEventTrigger: pointer down and up relayed to two callbacks, with the press animation
-- ("Go" 1 on down, 2 on up and when disabled).
local api = require("ScriptApi")

local function Relay(method, callback, go)
    return function(t)
        local got
        t[callback] = function(e) got = e end
        t[method](t, nil)
        api.True(got ~= nil, callback .. " was called")
        api.Eq(got.pointerId, -1, "the empty event's pointer")
        t[callback] = nil
    end
end

return {
    class = "UpDownEventTrigger",
    instance = function(C) return C.Get(GameObject("ApiUpDown")) end,
    statics = {
        Get = function(C)
            local go = GameObject("ApiUpDownGet")
            local t = api.Live(C.Get(go), "Get")
            api.Eq(C.Get(go), t, "a second Get")
            Object.Destroy(go)
        end,
    },
    methods = {
        OnPointerDown = Relay("OnPointerDown", "onDown"),
        OnPointerUp = Relay("OnPointerUp", "onUp"),
    },
    fields = {
        onDown = {"w"},
        onUp = {"w"},
    },
    checks = {
        ["drives the press animation and releases it when disabled"] = function(C)
            local go = GameObject("ApiUpDownAnim")
            local animator = go:AddComponent(Animator)
            local t = C.Get(go)
            api.Wait(0)
            t:OnPointerDown(nil)
            api.Eq(animator:GetInteger("Go"), 1, "after down")
            t.enabled = false
            api.Eq(animator:GetInteger("Go"), 2, "after disabling")
            Object.Destroy(go)
        end,
    },
}
