-- ResMgr: the resource manager's script surface on ResMgr.Inst, static fields on the class.
-- Its scene loads replace the boot scene, so this file runs last, and its resets run after
-- everything that needs the open bundles.
local api = require("ScriptApi")

local function Effect(r) return api.Live(r:InstantiateEffSync("eff_lobby_spark"), "an effect") end
local function Hero(r) return api.Live(r:InstantiateChar("LobbyHero"), "a character") end

local function Equipment(r) return api.Live(r:InstantiateEquip("LobbyHero"), "equipment") end

-- A pooled object goes back to its pool deactivated.
local function Returned(o, what) api.Eq(o.activeSelf, false, what .. " back in its pool") end

-- A check of a return member: made by make(r), handed back at once, or after `delay` and
-- checked `wait` seconds later.
local function HandsBack(make, member, what, delay, wait)
    return function(r)
        local o = make(r)
        if delay then
            r[member](r, o, delay)
            api.Wait(wait)
        else
            r[member](r, o)
        end
        Returned(o, what)
    end
end

return {
    class = "ResMgr",
    instance = function(C) return C.Inst end,
    hidden = {"PreInit", "Init", "GetSound", "AddSound", "LoadAssetBundleImmediate", "GetFilePath"},
    last = {"UnloadAllPrefab", "UnloadAll"},
    methods = {
        InstantiateUI = function(r) api.Live(r:InstantiateUI("HelloPanel"), "HelloPanel") end,
        LoadUIPrefab = function(r) api.Live(r:LoadUIPrefab("HelloPanel"), "the HelloPanel template") end,
        -- The sound pool's objects: named after the template, kept through scene loads.
        InstantiateSound = function(r)
            local a = api.Live(r:InstantiateSound("2DAudioSourceObject"), "a sound object")
            local b = api.Live(r:InstantiateSound("2DAudioSourceObject"), "a second sound object")
            api.True(a ~= b, "two objects while the first is out")
            api.Eq(a.name, "2DAudioSourceObject", "a pooled copy's name")
            api.Eq(a.scene.name, "DontDestroyOnLoad", "the scene of a pooled sound")
            api.Live(a:GetComponent(AudioSource), "its audio source")
            api.Eq(r:InstantiateSound("ApiNoSuchSound"), nil, "a sound without template")
            r:LoadScene("ApiPlain")
            api.Live(GameObject.Find("ApiPlainMarker"), "the loaded scene's object")
            api.Live(a, "the sound object after a scene load")
            api.Live(b, "the second sound object after a scene load")
        end,
        LoadSoundPrefab = function(r) api.Live(r:LoadSoundPrefab("2DAudioSourceObject"), "the sound template") end,
        InstantiateChar = function(r) Hero(r) end,
        LoadCharPrefab = function(r) api.Live(r:LoadCharPrefab("LobbyHero"), "the character template") end,
        InstantiateEff = function(r)
            local fx = api.Live(r:InstantiateEff("eff_lobby_spark", 1), "the effect placeholder")
            api.Wait(0.1)
            api.Live(fx, "the effect once loaded")
        end,
        InstantiateEffSync = function(r) Effect(r) end,
        GetEffectAnimationLength = function(r)
            api.Near(r:GetEffectAnimationLength("eff_lobby_spark"), 1.6, "the spark's play length (1.5 s + 0.1)")
            api.Eq(r:GetEffectAnimationLength("ApiNoSuchEffect"), 5, "unknown effect")
        end,
        -- An effect stays out for its own play length, whatever the delay asked.
        DelayDestroy = function(r)
            local fx = Effect(r)
            r:DelayDestroy(fx, 0.2)
            api.Wait(0.5)
            api.Eq(fx.activeSelf, true, "out for its play length")
            api.Wait(1.3)
            Returned(fx, "the effect")
        end,
        Destroy = function(r)
            HandsBack(Effect, "Destroy", "the effect")(r)
            r:Destroy(nil)
        end,
        DelayDestroyEffect = HandsBack(Effect, "DelayDestroyEffect", "the effect", 5, 1.8),
        DestroyEffect = HandsBack(Effect, "DestroyEffect", "the effect"),
        DelayDestroyCharacter = HandsBack(Hero, "DelayDestroyCharacter", "the character", 0.2, 0.5),
        DestroyCharacter = HandsBack(Hero, "DestroyCharacter", "the character"),
        DelayDestroyEquip = HandsBack(Equipment, "DelayDestroyEquip", "the equipment", 0.2, 0.5),
        DestroyEquip = HandsBack(Equipment, "DestroyEquip", "the equipment"),
        LoadEffPrefab = function(r) api.Live(r:LoadEffPrefab("eff_lobby_spark"), "the effect template") end,
        InitEffPrefabPool = function(r) r:InitEffPrefabPool("eff_lobby_spark") end,
        InitEffPrefabPoolAndSize = function(r) r:InitEffPrefabPoolAndSize("eff_lobby_spark", 4) end,
        SetEffPrefabPoolContainerCount = function(r)
            r:SetEffPrefabPoolContainerCount("eff_lobby_spark", 3)
            r:SetEffPrefabPoolContainerCount("ApiNoSuchEffect", 3)
        end,
        InitCharPrefabPool = function(r) r:InitCharPrefabPool("LobbyHero", 5) end,
        InitEquipPrefabPool = function(r) r:InitEquipPrefabPool("LobbyHero", 1) end,
        InstantiateEquip = function(r) Equipment(r) end,
        LoadEquipPrefab = function(r) api.Live(r:LoadEquipPrefab("LobbyHero"), "the equipment template") end,
        LoadPrefab = function(r) api.Live(r:LoadPrefab("ui.ab", "HelloPanel"), "LoadPrefab of a UI template") end,
        LoadData = function(r)
            api.Eq(type(r:LoadData("hello")), "string", "data text")
            api.Eq(r:LoadData("ApiNoSuchData"), nil)
        end,
        LoadText = function(r) api.Eq(r:LoadText("hello"), r:LoadData("hello")) end,
        LoadNavMesh = function(r) api.True(#r:LoadNavMesh("lobby_nav") > 0, "navigation mesh bytes") end,
        LoadSprite = function(r) api.Eq(r:LoadSprite("ApiNoSuchSprite"), nil) end,
        LoadSound = function(r)
            local clip = api.Live(r:LoadSound("click_btn01"), "a clip")
            api.True(clip.length > 0, "the clip's length")
            api.Eq(r:LoadSound("click_btn01"), clip, "served from the cache")
        end,
        PlayMusic = function(r)
            ResMgr.MusicVolume = 0.3
            local source = api.Live(r:PlayMusic("lobby_ding"), "the music's source")
            api.Eq(source.isPlaying, true)
            api.True(math.abs(source.volume - 0.3) < 1e-6, "music at MusicVolume")
            api.Eq(r:PlayMusic("ApiNoSuchClip"), nil)
        end,
        PlaySound = function(r)
            ResMgr.SoundVolume = 0.7
            local source = api.Live(r:PlaySound("click_btn01", 0), "the sound's source")
            api.True(math.abs(source.volume - 0.7) < 1e-6, "sound at SoundVolume")
        end,
        PlaySoundAutoStop = function(r) r:PlaySoundAutoStop("click_btn01", 0) end,
        HasScript = function(r) api.Eq(r:HasScript("Main"), true) end,
        -- A built-in scene, loaded at once in place of the current ones.
        LoadScene = function(r)
            r:LoadScene("ApiPlain")
            api.Live(GameObject.Find("ApiPlainMarker"), "the scene's object")
        end,
        -- A scene from its bundle: the bundle comes back open with the operation.
        LoadSceneAsync = function(r)
            local op, ab = r:LoadSceneAsync("ApiArena")
            api.Live(op, "the operation")
            api.Live(ab, "the scene's bundle")
            api.Eq(ab:Contains("ApiArena"), true, "the bundle holds the scene")
            api.WaitUntil(function() return op.isDone end, 5, "the scene load")
            api.Eq(op.progress, 1)
            api.Live(GameObject.Find("ApiArenaMarker"), "the scene's object")
            ab:Unload(false)
            local op2, none = r:LoadSceneAsync("ApiPlain")
            api.Eq(none, nil, "no bundle file for a built-in scene")
            api.WaitUntil(function() return op2.isDone end, 5, "the second scene load")
            api.Live(GameObject.Find("ApiPlainMarker"), "the built-in scene's object")
        end,
        LoadShaderTexture = function(r) api.Eq(r:LoadShaderTexture("ApiNoSuchTexture"), nil) end,
        UnloadAllPrefab = function(r)
            r:UnloadAllPrefab()
            api.Live(r:LoadUIPrefab("HelloPanel"), "a template loaded again")
        end,
        UnloadAll = function(r)
            r:UnloadAll()
            api.Eq(r:LoadData("hello"), nil, "data once every bundle is closed")
        end,
    },
    staticFields = {
        MusicVolume = {"rw", function(C)
            C.MusicVolume = 0.25
            api.Eq(C.MusicVolume, 0.25)
            api.Fails(function() return C.Inst.MusicVolume end, "has no member", "MusicVolume on the instance")
        end},
        SoundVolume = {"rw", function(C)
            C.SoundVolume = 0.75
            api.Eq(C.SoundVolume, 0.75)
        end},
        Inst = {"r", function(C) api.True(rawequal(C.Inst, C.Inst), "the same object on every read") end},
        appVer = {"r", function(C) api.Eq(C.appVer, "1.1.3") end},
        resVer = {"r", function(C) api.Eq(type(C.resVer), "string") end},
    },
}
