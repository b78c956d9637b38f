-- MyFancyScrollView: the snapping carousel whose items are script tables. The template
-- ApiCarousel (inactive, so a callback can be set before the view wakes) has a cell whose
-- table (ApiCell) records what it shows in ApiCarouselShown.
local api = require("ScriptApi")

ApiCarouselShown = {}

local function Carousel(C, onSelected)
    local go = api.Live(ResMgr.Inst:InstantiateUI("ApiCarousel"), "the ApiCarousel template")
    local view = api.Live(go:GetComponent(C), "its MyFancyScrollView")
    if onSelected then view.OnSelectedIndexChanged = onSelected end
    go:SetActive(true)
    return view
end

local function Shown()
    local names = {}
    for name, selected in pairs(ApiCarouselShown) do names[#names + 1] = name .. (selected and "*" or "") end
    table.sort(names)
    return table.concat(names, ",")
end

return {
    class = "MyFancyScrollView",
    instance = function(C) return Carousel(C) end,
    methods = {
        UpdateData = function(v)
            ApiCarouselShown = {}
            v:UpdateData({{name = "a"}, {name = "b"}, {name = "c"}, {name = "d"}})
            api.Eq(Shown(), "a,b,c", "the cells in view at the first item")
            api.Fails(function() v:UpdateData(5) end, nil, "UpdateData(5)")
        end,
        UpdateSelection = function(v)
            v:UpdateData({{name = "a"}, {name = "b"}, {name = "c"}, {name = "d"}})
            ApiCarouselShown = {}
            v:UpdateSelection(3)
            api.Wait(1)
            api.Eq(Shown(), "a,b,c,d*", "what the cells showed on the way to item 3, 3 selected")
        end,
    },
    fields = {
        OnSelectedIndexChanged = {"w"},
    },
    checks = {
        ["calls back once per new selection"] = function(C)
            local calls = {}
            local v = Carousel(C, function(i) calls[#calls + 1] = i end)
            v:UpdateData({{name = "a"}, {name = "b"}, {name = "c"}})
            v:UpdateSelection(2)
            v:UpdateSelection(2)
            api.Wait(1)
            v:UpdateSelection(0)
            api.Eq(table.concat(calls, ","), "2,0", "the callback's calls")
        end,
    },
}
