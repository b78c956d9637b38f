-- Teach: the tutorial progress (one step per track) that scripts set and hooks advance.
local api = require("ScriptApi")
return {
    class = "Teach",
    statics = {
        Init = function(C) C.Init() end,
        SetTeach = function(C)
            C.Init()
            C.SetTeach(3, 4)
            C.SetTeach(3, 5)
            api.Fails(function() C.SetTeach("three", 4) end, nil, "SetTeach with a string")
        end,
    },
    last = {"Init", "SetTeach"},
    checks = {
        ["cannot be created"] = function(C) api.Fails(function() return C() end, nil, "Teach()") end,
    },
}
