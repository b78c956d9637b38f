-- SceneHelper: one callback for every completed scene load; scripts may create the class.
local api = require("ScriptApi")
return {
    class = "SceneHelper",
    staticFields = {
        del = {"w", function(C)
            local loads = {}
            C.del = function(scene, mode) loads[#loads + 1] = scene.name .. "/" .. mode end
            SceneManager.LoadScene("ApiPlain", LoadSceneMode.Additive)
            C.del = nil
            SceneManager.LoadScene("ApiPlain", LoadSceneMode.Additive)
            api.Eq(table.concat(loads, ","), "ApiPlain/1", "the loads the callback saw")
        end},
    },
    checks = {
        ["can be created"] = function(C) api.Live(C(), "SceneHelper()") end,
    },
}
