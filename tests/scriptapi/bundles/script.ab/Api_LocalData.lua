-- LocalData: the per-player store, statics only; the class can be created and has no members.
local api = require("ScriptApi")

-- The accessors need a loaded store; the first one to run loads it.
local loaded = false
local function Loaded(C)
    if not loaded then
        C.Load()
        loaded = true
    end
    return C
end

return {
    class = "LocalData",
    statics = {
        Load = function(C)
            C.playerId = 77
            C.Load()
            api.Eq(C.HasKey("never"), false)
        end,
        Save = function(C)
            C.Load()
            C.SetString("kept", "yes")
            C.Save()
            C.Load()
            api.Eq(C.GetString("kept"), "yes", "a saved value after Load")
        end,
        HasKey = function(C)
            Loaded(C)
            C.SetInt("present", 1)
            api.Eq(C.HasKey("present"), true)
            api.Fails(function() C.HasKey(nil) end, "string expected", "HasKey(nil)")
        end,
        SetInt = function(C)
            Loaded(C)
            C.SetInt("n", -5)
            api.Eq(C.GetString("n"), "-5", "an integer is stored as its decimal text")
        end,
        GetInt = function(C)
            Loaded(C)
            C.SetInt("m", 12)
            api.Eq(C.GetInt("m"), 12)
            api.Eq(C.GetInt("missing"), 0)
            C.SetString("word", "abc")
            api.Fails(function() C.GetInt("word") end, "not an integer", "GetInt of a word")
        end,
        SetString = function(C)
            Loaded(C)
            C.SetString("s", "\u{4f60}")
            api.Eq(C.GetString("s"), "\u{4f60}")
        end,
        GetString = function(C) api.Eq(Loaded(C).GetString("missing"), "") end,
    },
    staticFields = {
        playerId = {"rw", function(C)
            C.playerId = 1024
            api.Eq(C.playerId, 1024)
        end},
    },
    checks = {
        ["can be created"] = function(C) api.Live(C(), "LocalData()") end,
    },
}
