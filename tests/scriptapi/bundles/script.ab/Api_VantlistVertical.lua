-- VantlistVertical: adds nothing to Vantlist; a screen's table gets it as control type 9.
local api = require("ScriptApi")
return {
    class = "VantlistVertical",
    checks = {
        ["a control of its screen"] = function(C)
            local go = api.Live(ResMgr.Inst:InstantiateUI("ApiList"), "the ApiList template")
            local list = go.transform:Find("List").gameObject:GetComponent(C)
            api.Eq(go:GetComponent(LuaBehaviour).table.List, list, "the table's control")
            api.Eq(LuaBehaviour.LuaUIControls.LuaUIType.VantlistVertical, 9)
        end,
        ["added by scripts"] = function(C)
            local list = api.Live(GameObject("ApiAddedList"):AddComponent(C), "the added list")
            api.Eq(list.totalCount, 0)
            api.Eq(list.poolSize, 5)
            api.Eq(list.threshold, 100)
        end,
    },
}
