-- EffectPool: a pool a script creates; effects come back by themselves after their length.
local api = require("ScriptApi")
local pool
return {
    class = "EffectPool",
    instance = function(C)
        pool = pool or C.Create()
        return pool
    end,
    statics = {
        Create = function(C)
            local p = api.Live(C.Create(), "EffectPool.Create()")
            api.Eq(p.gameObject.name, "EffectPool")
        end,
    },
    methods = {
        InitPool = function(p) p:InitPool("eff_lobby_spark", 2) end,
        PlayAutoDestroy = function(p)
            local fx = api.Live(p:PlayAutoDestroy("eff_lobby_spark"), "the effect")
            api.Eq(fx.name, "eff_lobby_spark(Clone)")
        end,
    },
    checks = {
        -- The package declares the layer "Hide" in its layer table: an effect taken back must be
        -- on it, still active, with no parent.
        ["puts an effect it takes back on the layer Hide"] = function(C)
            api.True(LayerMask.NameToLayer("Hide") >= 0, "the package's layer table names Hide")
            local p = C.Create()
            local fx = p:PlayAutoDestroy("eff_lobby_spark")
            api.Wait(2)
            api.Eq(fx.layer, LayerMask.NameToLayer("Hide"), "the idle effect's layer")
            api.Eq(fx.activeSelf, true, "the idle effect stays active")
        end,
    },
}
