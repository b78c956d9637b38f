-- One operation per family of the engine's script surface, as a game's script would do it.
local api = require("ScriptApi")

local families = {
    application = function()
        api.Eq(Application.platform, RuntimePlatform.LinuxPlayer)
        api.Eq(Application.version, ResMgr.appVer)
    end,
    bundles = function()
        local names = {}
        for _, b in ipairs(AssetBundle.GetAllLoadedAssetBundles()) do names[b.name] = b end
        local ui = api.Live(names["ui.ab"], "the UI bundle")
        api.True(ui:Contains("HelloPanel"), "the UI bundle holds its templates")
        api.Eq(ui:LoadAsset("HelloPanel", Texture2D), nil, "a template is no texture")
    end,
    ["scene objects"] = function()
        local parent = GameObject("ApiParent")
        local child = GameObject("ApiChild")
        child.transform:SetParent(parent.transform, false)
        child.transform.localPosition = Vector3(0, 1, 0)
        parent.transform.position = Vector3(1, 0, 0)
        api.Eq(child.transform.position, Vector3(1, 1, 0))
        api.Eq(parent.transform:Find("ApiChild"), child.transform)
    end,
    waits = function()
        local at, done = Time.time, false
        GameObject("ApiWaits").transform:StartCoroutine(function()
            coroutine.yield(WaitForSeconds(0.2))
            done = true
        end)
        api.WaitUntil(function() return done end, 3, "a coroutine waiting 0.2 s")
        api.True(Time.time - at >= 0.2, "the coroutine waited its seconds")
    end,
    ["cameras and renderers"] = function()
        local cam = GameObject("ApiCamera"):AddComponent(Camera)
        cam.transform.position = Vector3(0, 0, -10)
        local p = cam:WorldToViewportPoint(Vector3.zero)
        api.Near(p.x, 0.5)
        api.Near(p.y, 0.5)
        local r = GameObject("ApiMesh"):AddComponent(MeshRenderer)
        r.sortingOrder = 3
        api.Eq(r.sortingOrder, 3)
    end,
    screen = function()
        Screen.sleepTimeout = SleepTimeout.NeverSleep
        api.Eq(Screen.sleepTimeout, SleepTimeout.NeverSleep)
        api.True(Screen.width > Screen.height, "landscape")
    end,
    input = function()
        api.Eq(Input.touchCount, 0)
        api.Eq(Input.mouseScrollDelta, Vector2.zero)
    end,
    ["value types"] = function()
        local m = Matrix4x4.Scale(Vector3(2, 2, 2))
        api.Eq(m:MultiplyVector(Vector3.one), Vector3(2, 2, 2))
        api.Eq(Vector4(1, 0, 0, 0).normalized, Vector4(1, 0, 0, 0))
        api.Eq(Color32(1, 2, 3, 4), Color32(1, 2, 3, 4))
    end,
    preferences = function()
        PlayerPrefs.SetString("ApiFamily", "yes")
        api.Eq(PlayerPrefs.GetString("ApiFamily"), "yes")
        PlayerPrefs.DeleteKey("ApiFamily")
        api.Eq(PlayerPrefs.HasKey("ApiFamily"), false)
    end,
    time = function()
        local t = Time.time
        api.Wait(0.1)
        api.True(Time.time >= t + 0.1, "game time advances")
    end,
    ["web requests"] = function()
        local form = WWWForm()
        form:AddField("k", "v")
        local r = WebRequest.Post(PlayerPrefs.GetString("ScriptApiHttp") .. "/update.json", form)
        api.Eq(r.method, "POST")
        local missing = WebRequest.Get(PlayerPrefs.GetString("ScriptApiHttp") .. "/no-such-file")
        missing:SendWebRequest()
        api.WaitForIo(function() return missing.isDone end, "the request")
        api.Eq(missing.isHttpError, true)
        api.Eq(missing.responseCode, 404)
    end,
    ["scene management"] = function()
        local scene = SceneManager.GetActiveScene()
        local go = GameObject("ApiRoot")
        local found = false
        for _, root in ipairs(scene:GetRootGameObjects()) do found = found or root == go end
        api.True(found, "a new object is a root of the active scene")
    end,
    ["particle systems"] = function()
        local ps = GameObject("ApiSparks"):AddComponent(ParticleSystem)
        ps:Simulate(0.5)
        api.True(ps.isPaused, "Simulate leaves the system paused")
        api.Near(ps.time, 0.5)
        ps:Stop(true, ParticleSystemStopBehavior.StopEmittingAndClear)
        api.True(ps.isStopped, "stopped")
    end,
    physics = function()
        local go = GameObject("ApiWall")
        go.transform.position = Vector3(0, 0, 1000)
        go:AddComponent(SphereCollider).radius = 2
        local hits = Physics.RaycastAll(Ray(Vector3(0, 0, 990), Vector3.forward), 20)
        api.Eq(#hits, 1)
        api.Near(hits[1].distance, 8)
        api.Near(hits[1].point.z, 998)
    end,
    audio = function()
        local s = GameObject("ApiVoice"):AddComponent(AudioSource)
        s.clip = ResMgr.Inst:LoadSound("click_btn01")
        s:Play()
        api.True(s.isPlaying, "playing")
        s:Pause()
        api.True(s.isPaused, "paused")
    end,
    animation = function()
        local hero = api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero")
        local a = hero:GetComponent(Animator)
        local clip = a.runtimeAnimatorController.animationClips[1]
        api.True(a:Play(clip.name), "the state of a clip plays")
        a:Update(0)
        api.Eq(a.currentClip, clip)
    end,
    text = function()
        local t = GameObject("ApiLabel"):AddComponent(Text)
        t.fontSize = 20
        t.text = "abcd"
        local wide = t.preferredWidth
        t.text = "abcdabcd"
        api.Near(t.preferredWidth, wide * 2)
    end,
    canvas = function()
        local go = GameObject("ApiCanvas")
        local c = go:AddComponent(Canvas)
        c.sortingOrder = 7
        api.Eq(c.renderOrder, 7)
        local g = go:AddComponent(CanvasGroup)
        g.interactable = false
        api.Eq(g.interactable, false)
    end,
    ["UI controls and events"] = function()
        local go = GameObject("ApiControls")
        go:AddComponent(Canvas)
        local toggle = go:AddComponent(Toggle)
        local calls = {}
        local function listener(on) calls[#calls + 1] = on end
        toggle.onValueChanged:AddListener(listener)
        toggle.isOn = not toggle.isOn
        toggle.onValueChanged:RemoveListener(listener)
        toggle.isOn = not toggle.isOn
        api.Eq(#calls, 1, "one call before the listener was removed")
    end,
}

return {label = "Families", checks = families}
