-- ButtonSound: a component with no members of its own; a script adds it to a control.
local api = require("ScriptApi")
return {
    class = "ButtonSound",
    checks = {
        ["is added to a button"] = function(C)
            local go = GameObject("ApiButton")
            go:AddComponent(Button)
            local sound = api.Live(go:AddComponent(C), "the added ButtonSound")
            api.Eq(go:GetComponent(C), sound, "GetComponent(ButtonSound)")
            api.Fails(function() return C() end, "cannot be created", "ButtonSound()")
            Object.Destroy(go)
        end,
    },
}
