-- EventTriggerListener: an event trigger whose ten events call the callbacks a script sets;
-- down and up also drive the object's press animation ("Go" 1 and 2).
local api = require("ScriptApi")

-- Each relay method, the callback it calls, and whether its event is pointer event data.
local relays = {
    OnPointerClick = {"onClick", true}, OnPointerDown = {"onDown", true}, OnPointerEnter = {"onEnter", true},
    OnPointerExit = {"onExit", true}, OnPointerUp = {"onUp", true}, OnSelect = {"onSelect", false},
    OnUpdateSelected = {"onUpdateSelect", false}, OnBeginDrag = {"onBeginDrag", true}, OnDrag = {"onDrag", true},
    OnEndDrag = {"onEndDrag", true},
}

local methods, fields = {}, {}
for method, r in pairs(relays) do
    local callback, pointer = r[1], r[2]
    methods[method] = function(l)
        local got
        l[callback] = function(e) got = e end
        l[method](l, nil)  -- nil: an empty event
        api.True(got ~= nil, callback .. " was called")
        if pointer then api.Eq(got.pointerId, -1, "the empty event's pointer") end
        l[callback] = nil
        got = nil
        l[method](l, nil)
        api.Eq(got, nil, "no call once the callback is cleared")
    end
    fields[callback] = {"w"}
end

return {
    class = "EventTriggerListener",
    instance = function(C)
        local go = GameObject("ApiListener")
        go:AddComponent(Animator)
        return C.Get(go)
    end,
    statics = {
        Get = function(C)
            local go = GameObject("ApiListenerGet")
            local l = api.Live(C.Get(go), "Get")
            api.Eq(C.Get(go), l, "a second Get")
            api.Eq(go:GetComponent(C), l, "GetComponent")
            Object.Destroy(go)
        end,
    },
    methods = methods,
    fields = fields,
    checks = {
        ["drives the press animation"] = function(C)
            local go = GameObject("ApiListenerAnim")
            local animator = go:AddComponent(Animator)
            local l = C.Get(go)
            api.Wait(0)  -- the animator is taken before the first frame
            l:OnPointerDown(nil)
            api.Eq(animator:GetInteger("Go"), 1, "after down")
            l:OnPointerUp(nil)
            api.Eq(animator:GetInteger("Go"), 2, "after up")
            Object.Destroy(go)
        end,
    },
}
