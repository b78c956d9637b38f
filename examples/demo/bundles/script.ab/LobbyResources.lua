-- What the lobby takes from the resource manager: a pooled effect returned by its play
-- length, a pooled character, a sound that stops by itself, a button with a click sound and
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

    res:InitCharPrefabPool("LobbyHero", 1)
    local hero = res:InstantiateChar("LobbyHero")
    if hero then print("pooled character: " .. hero.name) end

    res:PlaySoundAutoStop("lobby_ding", 0)

    local button = res:InstantiateUI("LobbyButton")
    if button and parent then LuaMgr.SetTransformParent(button.transform, parent) end
    return { spark = spark, hero = hero, button = button }
end

function LobbyResources.Close(opened)
    if opened and opened.hero then ResMgr.Inst:DestroyCharacter(opened.hero) end
end

return LobbyResources
