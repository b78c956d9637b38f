-- VoiceCompleteCode: the voice service's completion codes by name, 1 to 29.
local api = require("ScriptApi")
return {
    class = "VoiceCompleteCode",
    checks = {
        ["names every code once"] = function(C)
            local seen = {}
            for name, value in pairs(C) do
                api.Eq(math.type(value), "integer", name)
                api.True(seen[value] == nil, "code " .. value .. " has one name")
                seen[value] = name
            end
            for code = 1, 29 do api.True(seen[code], "a name for code " .. code) end
            api.Eq(C.RoomJoined, 1)
            api.Eq(C.SpeechToTextDone, 15)
            api.Eq(C.LiveTextRetrying, 29)
        end,
    },
}
