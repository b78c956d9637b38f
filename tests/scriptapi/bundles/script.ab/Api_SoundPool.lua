-- SoundPool: positional sources on one object (the template AudioSourceObject gives the setup).
local api = require("ScriptApi")
return {
    class = "SoundPool",
    instance = function(C) return GameObject("ApiSpeaker"):AddComponent(C) end,
    methods = {
        Play = function(p)
            local source = api.Live(p:Play("click_btn01", 0), "a source")
            api.Eq(source.gameObject, p.gameObject, "the source lives on the pool's object")
            p:Stop(source)
        end,
        PlayAutoStop = function(p)
            local source = api.Live(p:PlayAutoStop("click_btn01", 0), "a source")
            api.WaitUntil(function() return source.isPlaying end, 2, "the sound to start")
            api.WaitUntil(function() return not source.isPlaying end, 5, "the sound to stop by itself")
        end,
        Stop = function(p)
            local source = p:Play("click_btn01", 0)
            p:Stop(source)
            api.Eq(source.isPlaying, false)
            p:Stop(nil)
        end,
    },
}
