-- DictIntStr: a map from integer to string that scripts create.
local api = require("ScriptApi")
local function D()
    local d = DictIntStr()
    d:Add(1, "one")
    d:Add(2, "two")
    return d
end
return {
    class = "DictIntStr",
    instance = function() return D() end,
    methods = {
        Add = function(d) api.Fails(function() d:Add(1, "again") end, "already") end,
        Clear = function() local d = D(); d:Clear(); api.Eq(d.Count, 0) end,
        ContainsKey = function(d) api.Eq(d:ContainsKey(2), true) end,
        ContainsValue = function(d) api.Eq(d:ContainsValue("two"), true) end,
        Remove = function() local d = D(); api.Eq(d:Remove(1), true); api.Eq(d:Remove(1), false) end,
        TryGetValue = function(d)
            local ok, v = d:TryGetValue(2)
            api.Eq(ok, true)
            api.Eq(v, "two")
            api.Eq(d:TryGetValue(9), false)
        end,
        get_Item = function(d) api.Eq(d:get_Item(1), "one") end,
        set_Item = function() local d = D(); d:set_Item(3, "three"); api.Eq(d[3], "three") end,
    },
    fields = {
        Count = {"r", function(d) api.Eq(d.Count, 2) end},
        Comparer = {"r"},
        Keys = {"r", function(d) api.Eq(table.concat(d.Keys, ","), "1,2") end},
        Values = {"r", function(d) api.Eq(table.concat(d.Values, ","), "one,two") end},
    },
    checks = {
        ["value by key"] = function()
            local d = D()
            d[5] = "five"
            api.Eq(d[5], "five")
            api.Fails(function() return d[7] end, "not in the dictionary")
        end,
    },
}
