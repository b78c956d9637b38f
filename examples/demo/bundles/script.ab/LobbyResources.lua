-- What the lobby takes from the resource manager: a pooled effect returned by its play
-- length, an effect of the lobby's own EffectPool (hidden on the layer "Hide" when it comes
-- back), a pooled character, a sound that stops by itself, a button with a click sound and
-- the lobby's data text.
local LobbyResources = {}

function LobbyResources.Open(parent)
    local res = ResMgr.Inst
    local text = res:LoadData("lobby")
    print("lobby data: " .. (text or "(none)"))

    local spark = res:InstantiateEff("eff_lobby_spark", 1)
    -- Asked back after 10 s, the pool returns it after the effect's own play length.
    res:DelayDestroyEffect(spark, 10)
    print("effect handed out: " .. spark.name)

    -- The lobby's own pool takes its effects back after their play length (1.5 s) and hides
    -- them on the layer "Hide", which the package declares in its package.json.
    local effects = EffectPool.Create()
    effects:InitPool("eff_lobby_spark", 5)
    local pooled = effects:PlayAutoDestroy("eff_lobby_spark")
    print("effect pool: " .. pooled.name .. " out on layer " .. LayerMask.LayerToName(pooled.layer))

    res:InitCharPrefabPool("LobbyHero", 1)
    local hero = res:InstantiateChar("LobbyHero")
    if hero then print("pooled character: " .. hero.name) end

    res:PlaySoundAutoStop("lobby_ding", 0)

    local button = res:InstantiateUI("LobbyButton")
    if button and parent then LuaMgr.SetTransformParent(button.transform, parent) end
    return { spark = spark, pooled = pooled, hero = hero, button = button }
end

-- True once the pool's effect is back, idle on "Hide" (printed once).
function LobbyResources.EffectBack(opened)
    local fx = opened and opened.pooled
    if not fx or opened.effectBack then return opened and opened.effectBack end
    if fx.layer == LayerMask.NameToLayer("Hide") then
        opened.effectBack = true
        print("effect pool: " .. fx.name .. " back, idle on layer " .. LayerMask.LayerToName(fx.layer))
    end
    return opened.effectBack
end

function LobbyResources.Close(opened)
    if opened and opened.hero then ResMgr.Inst:DestroyCharacter(opened.hero) end
end

return LobbyResources
