-- Vantlist: the recycling list's members, its own and its scroll view's, on the vertical list
-- of the template ApiList (cells ApiListCell, owner table ApiListOwner).
local api = require("ScriptApi")

-- The item indexes the list's cells show, in child order.
local function Shown(list)
    local out = {}
    for i = 0, list.content.childCount - 1 do
        out[#out + 1] = list.content:GetChild(i).gameObject:GetComponent(LuaBehaviour).table.index
    end
    return out
end

local function Filled(list, count, start)
    list.totalCount = count
    list:RefillCells(start or 0)
    api.WaitUntil(function() return list.content.childCount >= math.min(count, 8) end, 2, "the list to fill")
end

local function Event() return PointerEventData(EventSystem.current) end

local function Fields(names, mode)
    local out = {}
    for _, n in ipairs(names) do out[n] = {mode} end
    return out
end

local fields = Fields({"content", "horizontal", "vertical", "movementType", "elasticity", "inertia",
                       "decelerationRate", "scrollSensitivity", "viewport", "horizontalScrollbar",
                       "verticalScrollbar", "horizontalScrollbarVisibility", "verticalScrollbarVisibility",
                       "horizontalScrollbarSpacing", "verticalScrollbarSpacing", "horizontalNormalizedPosition",
                       "verticalNormalizedPosition", "normalizedPosition", "poolSize", "reverseDirection"}, "rw")
for name, v in pairs(Fields({"minWidth", "preferredWidth", "flexibleWidth", "minHeight", "preferredHeight",
                             "flexibleHeight", "layoutPriority"}, "r")) do
    fields[name] = {v[1], function(list) api.Eq(list[name], -1, name .. " (a scroll view is no layout element)") end}
end
fields.prefabName = {"rw", function(list) api.Eq(list.prefabName, "ApiListCell") end}
fields.totalCount = {"rw", function(list)
    list.totalCount = 12
    api.Eq(list.totalCount, 12)
end}
fields.threshold = {"rw", function(list)
    list.threshold = 120
    api.Eq(list.threshold, 120)
end}
fields.rubberScale = {"rw", function(list)
    list.rubberScale = 0.5
    api.Eq(list.rubberScale, 0.5)
    list.rubberScale = 1
end}
fields.objectsToFill = {"rw", function(list)
    list.objectsToFill = {GameObject("ApiPayload")}
    api.Eq(#list.objectsToFill, 1)
    api.Eq(list.objectsToFill[1].name, "ApiPayload")
    list.objectsToFill = nil
    api.Eq(list.objectsToFill, nil)
end}
fields.prefabNameFunc = {"w", function(list)
    local asked = {}
    list.prefabNameFunc = function(i) asked[#asked + 1] = i; return "ApiListCell" end
    Filled(list, 20)
    api.True(#asked > 0, "the callback names the cells' template")
    list.prefabNameFunc = nil
end}
fields.prefabCountFunc = {"w", function(list)
    local asked = 0
    list.prefabCountFunc = function(i) asked = asked + 1; return 2 end
    Filled(list, 20)
    api.True(asked > 0, "the callback gives the pool size")
    list.prefabCountFunc = nil
end}
fields.onValueChanged = {"rw", function(list)
    local seen = 0
    list.onValueChanged:AddListener(function(v) seen = seen + 1 end)
    list.onValueChanged:Invoke(Vector2(0, 1))
    api.Eq(seen, 1)
    list.onValueChanged = nil
    api.Eq(list.onValueChanged:GetListenerCount(), 0, "nil clears the listeners")
end}
fields.velocity = {"rw", function(list)
    list.velocity = Vector2(0, 250)
    api.Eq(list.velocity.y, 250)
    list:StopMovement()
end}

return {
    class = "Vantlist",
    instance = function(C)
        local go = api.Live(ResMgr.Inst:InstantiateUI("ApiList"), "the ApiList template")
        go.transform:SetParent(api.Live(GameObject.Find("Canvas"), "the boot scene's Canvas").transform, false)
        return go.transform:Find("List").gameObject:GetComponent(C)
    end,
    methods = {
        ClearCells = function(list)
            Filled(list, 30)
            list:ClearCells()
            api.Eq(list.content.childCount, 0, "cells left")
            api.Eq(list.totalCount, 0)
        end,
        RefillCells = function(list)
            Filled(list, 40, 10)
            local shown = Shown(list)
            api.True(#shown > 1, "cells shown")
            for i = 2, #shown do api.Eq(shown[i], shown[i - 1] + 1, "consecutive items") end
            api.True(shown[1] <= 10 and shown[#shown] >= 10, "item 10 among them")
            local owner = list.transform.parent.gameObject:GetComponent(LuaBehaviour).table
            api.Eq(list.content:GetChild(0).gameObject:GetComponent(LuaBehaviour).table.owner, owner,
                   "cells get the owner table")
            list:RefillCells()
            api.Eq(Shown(list)[1], 0, "without an index: from item 0")
        end,
        RefreshCells = function(list)
            Filled(list, 30)
            list.totalCount = 2
            list:RefreshCells()
            api.Eq(list.content.childCount, 2)
        end,
        StopMovement = function(list)
            list.velocity = Vector2(0, 500)
            list:StopMovement()
            api.Eq(list.velocity.y, 0)
        end,
        Rebuild = function(list)
            list:Rebuild(2)
            api.Fails(function() list:Rebuild(9) end, "no canvas update stage")
        end,
        LayoutComplete = function(list) list:LayoutComplete() end,
        GraphicUpdateComplete = function(list) list:GraphicUpdateComplete() end,
        OnScroll = function(list) list:OnScroll(Event()) end,
        OnInitializePotentialDrag = function(list)
            list.velocity = Vector2(0, 300)
            list:OnInitializePotentialDrag(Event())
            api.Eq(list.velocity.y, 0, "a press stops the movement")
        end,
        OnBeginDrag = function(list) list:OnBeginDrag(Event()) end,
        OnDrag = function(list)
            list:OnDrag(Event())
            api.Fails(function() list:OnDrag(nil) end, "needs pointer event data")
        end,
        OnEndDrag = function(list) list:OnEndDrag(Event()) end,
        CalculateLayoutInputHorizontal = function(list) list:CalculateLayoutInputHorizontal() end,
        CalculateLayoutInputVertical = function(list) list:CalculateLayoutInputVertical() end,
        SetLayoutHorizontal = function(list) list:SetLayoutHorizontal() end,
        SetLayoutVertical = function(list) list:SetLayoutVertical() end,
    },
    fields = fields,
    checks = {
        ["IsActive, from UIBehaviour"] = function(C)
            local go = api.Live(ResMgr.Inst:InstantiateUI("ApiList"), "the ApiList template")
            api.Eq(go.transform:Find("List").gameObject:GetComponent(C):IsActive(), true)
        end,
        ["cannot be added"] = function(C)
            api.Fails(function() return GameObject("ApiAbstractList"):AddComponent(C) end)
        end,
    },
}
