-- VantlistHorizontal: adds nothing to Vantlist; a screen's table gets it as control type 10.
local api = require("ScriptApi")
return {
    class = "VantlistHorizontal",
    checks = {
        ["a control of its screen that fills rightward"] = function(C)
            local go = api.Live(ResMgr.Inst:InstantiateUI("ApiStrip"), "the ApiStrip template")
            go.transform:SetParent(api.Live(GameObject.Find("Canvas"), "the boot scene's Canvas").transform, false)
            local list = go.transform:Find("List").gameObject:GetComponent(C)
            api.Eq(go:GetComponent(LuaBehaviour).table.List, list, "the table's control")
            api.Eq(LuaBehaviour.LuaUIControls.LuaUIType.VantlistHorizontal, 10)
            list.totalCount = 50
            list:RefillCells(0)
            api.WaitUntil(function() return list.content.childCount >= 4 end, 2, "the strip to fill")
            local first = list.content:GetChild(0)
            local second = list.content:GetChild(1)
            api.True(second.position.x > first.position.x, "the second cell right of the first")
        end,
    },
}
