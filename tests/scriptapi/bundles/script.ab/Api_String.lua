-- String: an immutable string counted in UTF-16 units; members return Lua strings.
local api = require("ScriptApi")
local S = String
return {
    class = "String",
    instance = function(C) return C("Hello, World") end,
    methods = {
        ToCharArray = function(s) api.Eq(s:ToCharArray()[1], "H") end,
        Split = function() api.Eq(table.concat(S("a,b;c"):Split(",;"), "|"), "a|b|c") end,
        Substring = function(s) api.Eq(s:Substring(7), "World"); api.Eq(s:Substring(0, 5), "Hello") end,
        Trim = function() api.Eq(S("  x  "):Trim(), "x") end,
        TrimStart = function() api.Eq(S("  x  "):TrimStart(), "x  ") end,
        TrimEnd = function() api.Eq(S("  x  "):TrimEnd(), "  x") end,
        CompareTo = function(s) api.Eq(s:CompareTo("Hello, World"), 0); api.Eq(s:CompareTo(nil), 1) end,
        EndsWith = function(s) api.Eq(s:EndsWith("World"), true) end,
        IndexOfAny = function(s) api.Eq(s:IndexOfAny(",W"), 5) end,
        IndexOf = function(s) api.Eq(s:IndexOf("o"), 4); api.Eq(s:IndexOf("o", 5), 8) end,
        LastIndexOf = function(s) api.Eq(s:LastIndexOf("o"), 8) end,
        LastIndexOfAny = function(s) api.Eq(s:LastIndexOfAny("lo"), 10) end,
        Contains = function(s) api.Eq(s:Contains("lo, W"), true) end,
        Normalize = function(s) api.Eq(s:Normalize(), "Hello, World") end,
        IsNormalized = function(s) api.Eq(s:IsNormalized(), true) end,
        Remove = function(s) api.Eq(s:Remove(5), "Hello"); api.Eq(s:Remove(5, 2), "HelloWorld") end,
        PadLeft = function() api.Eq(S("7"):PadLeft(3, "0"), "007") end,
        PadRight = function() api.Eq(S("7"):PadRight(3), "7  ") end,
        StartsWith = function(s) api.Eq(s:StartsWith("Hell"), true) end,
        Replace = function(s) api.Eq(s:Replace("World", "Lua"), "Hello, Lua"); api.Eq(s:Replace(", ", nil), "HelloWorld") end,
        ToLower = function(s) api.Eq(s:ToLower(), "hello, world") end,
        ToLowerInvariant = function(s) api.Eq(s:ToLowerInvariant(), "hello, world") end,
        ToUpper = function(s) api.Eq(s:ToUpper(), "HELLO, WORLD") end,
        ToUpperInvariant = function(s) api.Eq(s:ToUpperInvariant(), "HELLO, WORLD") end,
        Insert = function(s) api.Eq(s:Insert(5, "!"), "Hello!, World") end,
        get_Chars = function(s) api.Eq(s:get_Chars(4), "o") end,
        Equals = function(s) api.Eq(s:Equals("Hello, World"), true); api.Eq(s:Equals(nil), false) end,
    },
    statics = {
        Compare = function(C) api.Eq(C.Compare("a", "b"), -1); api.Eq(C.Compare(nil, "a"), -1) end,
        CompareOrdinal = function(C) api.Eq(C.CompareOrdinal("b", "a"), 1) end,
        IsNullOrEmpty = function(C) api.Eq(C.IsNullOrEmpty(nil), true); api.Eq(C.IsNullOrEmpty("x"), false) end,
        Format = function(C) api.Eq(C.Format("{0} of {1}", 3, "ten"), "3 of ten") end,
        Copy = function(C) api.Eq(C.Copy("x"), "x") end,
        Concat = function(C) api.Eq(C.Concat("a", 1, nil, "b"), "a1b") end,
        Intern = function(C) api.Eq(C.Intern("x"), "x") end,
        IsInterned = function(C) api.Eq(C.IsInterned("x"), "x") end,
        Join = function(C) api.Eq(C.Join("-", {"a", "b"}), "a-b"); api.Eq(C.Join(nil, {"a", "b"}), "ab") end,
    },
    staticFields = {
        Empty = {"r", function(C) api.Eq(C.Empty, "") end},
    },
    fields = {
        Length = {"r", function(s) api.Eq(s.Length, 12); api.Eq(S("\u{1F600}").Length, 2) end},
    },
    checks = {
        ["character by index"] = function() api.Eq(S("\u{4f60}x")[1], "x") end,
        ["tostring gives the text"] = function() api.Eq(tostring(S("Hello")), "Hello") end,
        ["equality and inequality"] = function()
            local a, b, c = S("abc"), S("abc"), S("abd")
            api.True(a == b, "String('abc') == String('abc')")
            api.True(a ~= c, "String('abc') ~= String('abd')")
            api.True(not (a ~= b), "not String('abc') ~= String('abc')")
        end,
        ["ordering"] = function()
            local a, c = S("abc"), S("abd")
            api.True(a < c and a <= c and c > a and c >= a, "String ordering")
            api.True(a < "abd" and "abb" < a, "ordering against Lua strings")
        end,
    },
}
