-- ListInt: a list of integers that scripts create; positions count from 0.
local api = require("ScriptApi")
local function L(...) return ListInt({...}) end
local function Items(l) return table.concat(l:ToArray(), ",") end
local function Even(v) return v % 2 == 0 end
return {
    class = "ListInt",
    instance = function(C) return C() end,
    methods = {
        Add = function(l) l:Add(4); api.Eq(l[l.Count - 1], 4) end,
        AddRange = function() local l = L(1); l:AddRange({2, 3}); api.Eq(Items(l), "1,2,3") end,
        AsReadOnly = function() api.Eq(L(1, 2):AsReadOnly().Count, 2) end,
        BinarySearch = function() api.Eq(L(1, 3, 5):BinarySearch(3), 1) end,
        Clear = function() local l = L(1, 2); l:Clear(); api.Eq(l.Count, 0) end,
        Contains = function() api.Eq(L(1, 2):Contains(2), true) end,
        Exists = function() api.Eq(L(1, 3):Exists(Even), false) end,
        Find = function() api.Eq(L(1, 4, 6):Find(Even), 4) end,
        FindAll = function() api.Eq(Items(L(1, 4, 6):FindAll(Even)), "4,6") end,
        FindIndex = function() api.Eq(L(1, 4, 6):FindIndex(Even), 1) end,
        FindLast = function() api.Eq(L(1, 4, 6):FindLast(Even), 6) end,
        FindLastIndex = function() api.Eq(L(1, 4, 6):FindLastIndex(Even), 2) end,
        ForEach = function() local sum = 0; L(1, 2, 3):ForEach(function(v) sum = sum + v end); api.Eq(sum, 6) end,
        GetRange = function() api.Eq(Items(L(1, 2, 3, 4):GetRange(1, 2)), "2,3") end,
        IndexOf = function() api.Eq(L(5, 6):IndexOf(6), 1) end,
        Insert = function() local l = L(1, 3); l:Insert(1, 2); api.Eq(Items(l), "1,2,3") end,
        InsertRange = function() local l = L(1, 4); l:InsertRange(1, {2, 3}); api.Eq(Items(l), "1,2,3,4") end,
        LastIndexOf = function() api.Eq(L(7, 8, 7):LastIndexOf(7), 2) end,
        Remove = function() local l = L(1, 2); api.Eq(l:Remove(1), true); api.Eq(Items(l), "2") end,
        RemoveAll = function() api.Eq(L(2, 3, 4):RemoveAll(Even), 2) end,
        RemoveAt = function() local l = L(1, 2, 3); l:RemoveAt(0); api.Eq(Items(l), "2,3") end,
        RemoveRange = function() local l = L(1, 2, 3, 4); l:RemoveRange(1, 2); api.Eq(Items(l), "1,4") end,
        Reverse = function() local l = L(1, 2, 3); l:Reverse(); api.Eq(Items(l), "3,2,1") end,
        Sort = function() local l = L(3, 1, 2); l:Sort(); api.Eq(Items(l), "1,2,3") end,
        ToArray = function() api.Eq(Items(L(9, 8)), "9,8") end,
        TrimExcess = function() local l = L(1); l:TrimExcess(); api.Eq(l.Capacity, 1) end,
        TrueForAll = function() api.Eq(L(2, 4):TrueForAll(Even), true) end,
        get_Item = function() api.Eq(L(5, 6):get_Item(1), 6) end,
        set_Item = function() local l = L(5, 6); l:set_Item(0, 7); api.Eq(l[0], 7) end,
    },
    fields = {
        Capacity = {"rw", function(l) l.Capacity = 16; api.Eq(l.Capacity, 16) end},
        Count = {"r"},
    },
    checks = {
        ["element by index"] = function()
            local l = L(1, 2)
            l[1] = 5
            api.Eq(l[1], 5)
            api.Fails(function() return l[2] end, "out of range")
        end,
    },
}
