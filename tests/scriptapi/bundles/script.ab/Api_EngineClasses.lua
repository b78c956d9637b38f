-- The engine's and the UI toolkit's classes, one check each, named after the class: every class
-- those two lists register is called here through at least one of its members (the list of
-- names is held against the registry by tests/bind/EngineBindList_test.cpp).
local api = require("ScriptApi")

local function Go(name) return GameObject(name or "ApiSample") end
local function Ui(name)
    local go = GameObject(name or "ApiUi", RectTransform, Canvas)
    return go, go:GetComponent(Canvas)
end
-- The first asset of that name and class in the open bundles.
local function Asset(name, class)
    for _, b in ipairs(AssetBundle.GetAllLoadedAssetBundles()) do
        local a = b:LoadAsset(name, class)
        if a then return a end
    end
    error("no " .. name .. " in the open bundles")
end

local checks = {}

-- value types and helpers
checks.Vector2 = function() api.Eq((Vector2(1, 2) + Vector2.one).y, 3) end
checks.Vector3 = function() api.Eq(Vector3.Dot(Vector3(1, 2, 3), Vector3.up), 2) end
checks.Vector4 = function()
    local v = Vector4(1, 2, 3, 4) * 2
    api.Eq(v.w, 8)
    api.Eq(Vector4.Dot(v, Vector4(0, 0, 0, 1)), 8)
end
checks.Quaternion = function() api.Near((Quaternion.Euler(0, 90, 0) * Vector3.forward).x, 1) end
checks.Color = function() api.Eq((Color.red + Color.blue).b, 1) end
checks.Color32 = function()
    local c = Color32(255, 0, 51, 255)
    api.Near(c:ToColor().b, 0.2)
    api.Eq(Color32.FromColor(Color(1, 0, 0.2, 1)), c)
    api.Fails(function() return Color32(256, 0, 0, 0) end, "out of range")
end
checks.Rect = function() api.Eq(Rect(1, 2, 3, 4).xMax, 4) end
checks.Ray = function() api.Eq(Ray(Vector3.zero, Vector3(0, 0, 2)):GetPoint(3).z, 3) end
checks.Plane = function() api.Eq(Plane(Vector3.up, 1):GetDistanceToPoint(Vector3(0, 3, 0)), 4) end
checks.Bounds = function()
    local b = Bounds(Vector3.zero, Vector3(2, 2, 2))
    b:Encapsulate(Vector3(3, 0, 0))
    api.Eq(b.max.x, 3)
    local hit, d = b:IntersectRay(Ray(Vector3(-5, 0, 0), Vector3.right))
    api.True(hit, "the ray hits the box")
    api.Near(d, 4)
end
checks.Matrix4x4 = function()
    local m = Matrix4x4.TRS(Vector3(1, 2, 3), Quaternion.identity, Vector3.one)
    api.Eq(m:MultiplyPoint(Vector3.zero), Vector3(1, 2, 3))
    api.Eq((m * m.inverse).isIdentity, true)
    api.Fails(function() return m:Get(4, 0) end, "0 to 3")
end
checks.Keyframe = function() api.Eq(Keyframe(1, 2).value, 2) end
checks.AnimationCurve = function()
    local c = AnimationCurve.Linear(0, 0, 2, 4)
    api.Near(c:Evaluate(1), 2)
    api.Eq(c:AddKey(3, 1), 2)
    api.Eq(c:AddKey(3, 5), -1, "a second key at the same time")
    api.Eq(#c.keys, 3)
end
checks.AnimationCurveAsset = function()
    local curve = Asset("ApiRolloff", AnimationCurveAsset).curve
    api.Near(curve:Evaluate(0.5), 0.5)
    curve:AddKey(2, 7)
    api.Eq(Asset("ApiRolloff", AnimationCurveAsset).curve.length, 2, "the asset keeps its own keys")
end
checks.Mathf = function() api.Eq(Mathf.Clamp(5, 0, 3), 3) end
checks.Random = function()
    local r = Random.Range(2, 5)
    api.True(r >= 2 and r < 5, "Random.Range(2, 5) within bounds")
end

-- objects and scenes
checks.Object = function()
    local go = Go("ApiObject")
    api.Eq(go.name, "ApiObject")
    Object.Destroy(go)
end
checks.Component = function()
    local go = Go()
    local child = Go()
    child.transform:SetParent(go.transform)
    local light = child:AddComponent(Light)
    api.Eq(go.transform:GetComponentInChildren(Light), light, "a component finds one in its children")
    api.Eq(light:GetComponentInParent(Transform), child.transform)
    api.Eq(#go.transform:GetComponents(Transform), 1)
end
checks.Transform = function()
    local t = Go().transform
    t.position = Vector3(1, 0, 0)
    api.Eq(t.localToWorldMatrix:MultiplyPoint(Vector3.zero), Vector3(1, 0, 0))
    Go().transform:SetParent(t)
    t:DetachChildren()
    api.Eq(t.childCount, 0)
    t:RotateAround(Vector3.zero, Vector3.up, 90)
    api.Near(t.position.z, -1)
    api.Near(t.forward.x, 1)
end
checks.RectTransform = function()
    local go = Ui()
    local rt = go:GetComponent(RectTransform)
    rt.anchoredPosition3D = Vector3(1, 2, 3)
    api.Eq(rt.anchoredPosition3D.z, 3)
    api.Eq(#rt:GetLocalCorners(), 4)
end
checks.GameObject = function() api.Eq(Go("ApiFind"):GetComponentInChildren(Transform, true).gameObject.name, "ApiFind") end
checks.Scene = function() api.True(SceneManager.GetActiveScene().isLoaded, "the active scene is loaded") end
checks.SceneManager = function() api.True(SceneManager.sceneCount >= 1, "a scene") end

-- cameras, renderers, materials and textures
checks.Texture = function() api.Eq(Texture2D(4, 2).height, 2) end
checks.Texture2D = function()
    local t = Texture2D(2, 2)
    t:SetPixel(1, 1, Color.red)
    api.Eq(t:GetPixel(1, 1), Color.red)
    local pixels = t:GetPixels32()
    api.Eq(#pixels, 4)
    api.Eq(t:SetPixels32({Color32(1, 2, 3, 4)}), false, "a wrong count changes nothing")
    api.Eq(t:SetPixels32(pixels), true)
end
checks.RenderTexture = function() api.Eq(RenderTexture(8, 8).width, 8) end
checks.Camera = function()
    local cam = Go():AddComponent(Camera)
    api.Eq(cam:ScreenPointToRay(Vector3(0, 0, 0)).direction.magnitude > 0.99, true)
end
checks.Light = function()
    local l = Go():AddComponent(Light)
    l.type = LightType.Spot
    api.Eq(l.type, LightType.Spot)
    api.Fails(function() l.shadows = 7 end, "LightShadows")
end
checks.MaterialPropertyBlock = function()
    local b = MaterialPropertyBlock()
    b:SetFloat("_Height", 2)
    api.Eq(b:GetFloat("_Height"), 2)
end
checks.Renderer = function()
    local r = Go():AddComponent(MeshRenderer)
    r.localBounds = Bounds(Vector3.zero, Vector3.one)
    api.Eq(r.localBounds.size, Vector3.one)
    api.Eq(r.bounds.size, Vector3.one)
end
checks.MeshRenderer = function() api.Eq(Go():AddComponent(MeshRenderer).sortingOrder, 0) end
checks.SkinnedMeshRenderer = function() api.Eq(Go():AddComponent(SkinnedMeshRenderer).updateWhenOffscreen, false) end
checks.LineRenderer = function()
    local l = Go():AddComponent(LineRenderer)
    l.positionCount = 2
    api.Eq(#l:GetPositions(), 2)
end
checks.TrailRenderer = function()
    local t = Go():AddComponent(TrailRenderer)
    t:AddPosition(Vector3.one)
    api.Eq(t.positionCount, 1)
end
checks.ParticleSystem = function()
    local p = Go():AddComponent(ParticleSystem)
    p:Stop()
    p.loop = false
    p.duration = 1
    p:Play()
    api.True(p.isPlaying, "playing")
    api.Wait(1.5)
    api.True(p.isStopped, "a one-shot system stops by itself")
    api.Fails(function() p:Stop(true, 5) end, "ParticleSystemStopBehavior")
end
checks.ParticleSystemRenderer = function() api.Eq(Go():AddComponent(ParticleSystemRenderer).sortingOrder, 0) end
checks.ShaderVariantCollection = function()
    local c = Asset("MyShaderVariants", ShaderVariantCollection)
    c:WarmUp()
    api.True(c.isWarmedUp, "warmed up")
    api.True(c.shaderCount > 0, "shaders listed")
end
checks.Shader = function() api.Eq(Shader.PropertyToID("_Color"), Shader.PropertyToID("_Color")) end
checks.Material = function()
    local hero = api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero")
    local m = hero.transform:Find("Body"):GetComponent(Renderer).material
    api.True(m:HasProperty("_Color"), "the toon material has _Color")
end
checks.Sprite = function()
    local texture = Asset("widget_sword_icon", Sprite).texture
    local whole = api.Live(Sprite.Create(texture, Rect(0, 0, texture.width, texture.height)), "a sprite over the texture")
    api.Eq(whole.rect.width, texture.width)
    api.Eq(Sprite.Create(texture, Rect(0, 0, texture.width + 1, 1)), nil, "a rectangle outside the texture")
end
checks.TextAsset = function() api.Eq(type(Asset("hello", TextAsset).text), "string") end
checks.Font = function()
    local f = Asset("txjzht", Font)
    api.True(f.fontSize > 0, "a size")
    f:RequestCharactersInTexture("A")
    api.True(f:HasCharacter(utf8.codepoint("A")), "requested characters are in the texture")
end

-- bundles, audio, animation
checks.AssetBundle = function()
    local bundles = AssetBundle.GetAllLoadedAssetBundles()
    api.True(#bundles > 0, "open bundles")
    api.Eq(type(bundles[1]:GetAllAssetNames()), "table")
end
checks.AssetBundleRequest = function()
    local ui
    for _, b in ipairs(AssetBundle.GetAllLoadedAssetBundles()) do
        if b.name == "ui.ab" then ui = b end
    end
    local request = api.Live(ui, "the UI bundle"):LoadAssetAsync("widget_sword_icon")
    api.WaitUntil(function() return request.isDone end, 2, "the asset load")
    api.Live(request.asset, "the loaded asset")
end
checks.AsyncOperation = function()
    local op = WebRequest.Get(PlayerPrefs.GetString("ScriptApiHttp") .. "/update.json"):SendWebRequest()
    api.WaitForIo(function() return op.isDone end, "the request")
    api.Eq(op.progress, 1)
end
checks.AudioClip = function() api.True(ResMgr.Inst:LoadSound("click_btn01").length > 0, "a clip with a length") end
checks.AudioSource = function()
    local s = Go():AddComponent(AudioSource)
    s.rolloffMode = AudioRolloffMode.Linear
    s:SetCustomCurve(AudioSourceCurveType.CustomRolloff, AnimationCurve.Constant(0, 1, 0.5))
    api.Near(s:GetCustomCurve(AudioSourceCurveType.CustomRolloff):Evaluate(0.5), 0.5)
    api.Fails(function() s.rolloffMode = 3 end, "AudioRolloffMode")
end
checks.AudioListener = function()
    local before = AudioListener.volume
    AudioListener.volume = 0.5
    api.Eq(AudioListener.volume, 0.5)
    AudioListener.volume = before
    api.True(AudioListener.dspTime >= 0, "the audio clock")
end
checks.AnimationEvent = function()
    local e = AnimationEvent()
    e.functionName = "OnHit"
    e.intParameter = 3
    api.Eq(e.functionName, "OnHit")
end
checks.AnimationClip = function()
    local hero = api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero")
    local clip = hero:GetComponent(Animator).runtimeAnimatorController.animationClips[1]
    api.True(clip.length > 0, "a clip with a length")
    local e = AnimationEvent()
    e.functionName = "ApiMark"
    clip:AddEvent(e)
    local events = clip.events
    api.Eq(events[#events].functionName, "ApiMark")
end
checks.AnimatorController = function()
    local hero = api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero")
    local c = hero:GetComponent(Animator).runtimeAnimatorController
    api.Eq(c:FindClip(c.animationClips[1].name), c.animationClips[1])
end
checks.AnimatorStateInfo = function()
    local hero = api.Live(ResMgr.Inst:InstantiateChar("ApiHero"), "the hero")
    api.True(hero:GetComponent(Animator):GetCurrentAnimatorStateInfo(0).length >= 0, "a state length")
end
checks.Animator = function()
    local a = Go():AddComponent(Animator)
    a:SetInteger("phase", 2)
    api.Eq(a:GetInteger("phase"), 2)
    api.Eq(a.layerCount, 1)
end

-- physics
local function Box(at)
    local go = Go("ApiBox")
    go.transform.position = at
    return go:AddComponent(BoxCollider)
end
checks.Collider = function()
    local box = Box(Vector3(0, 0, 50))
    local hit, info = box:Raycast(Ray(Vector3(0, 0, 40), Vector3.forward), 100)
    api.True(hit, "the collider's own raycast")
    api.Near(info.distance, 9.5)
    api.Eq(box.bounds.size, Vector3.one)
end
checks.BoxCollider = function() api.Eq(Box(Vector3.zero).size, Vector3.one) end
checks.SphereCollider = function() api.Eq(Go():AddComponent(SphereCollider).radius, 0.5) end
checks.PlaneCollider = function() api.True(Go():AddComponent(PlaneCollider).isInfinite, "infinite by default") end
checks.PolygonCollider2D = function()
    local p = Go():AddComponent(PolygonCollider2D)
    api.True(p:OverlapPoint(Vector2(0.1, 0.1)), "inside the default square")
    p.points = {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)}
    api.Eq(p.pointCount, 3)
end
checks.RaycastHit = function()
    local box = Box(Vector3(0, 0, 300))
    local ok, hit = Physics.Raycast(Ray(Vector3(0, 0, 290), Vector3.forward), 100)
    api.True(ok, "a hit")
    api.Eq(hit.collider, box)
    api.Eq(hit.gameObject.name, "ApiBox")
end
checks.Physics = function()
    local box = Box(Vector3(0, 0, 500))
    box.isTrigger = true
    local ok = Physics.Raycast(Vector3(0, 0, 490), Vector3.forward, 100, Physics.AllLayers, QueryTriggerInteraction.Ignore)
    api.Eq(ok, false, "triggers ignored")
    ok = Physics.Raycast(Vector3(0, 0, 490), Vector3.forward, 100, Physics.AllLayers, QueryTriggerInteraction.Collide)
    api.Eq(ok, true, "triggers hit")
end

-- web, time, application and static services
checks.WWWForm = function()
    local f = WWWForm()
    f:AddField("a", "1")
    api.True(#f.data > 0, "form data")
end
checks.WebRequest = function()
    local r = WebRequest.Get(PlayerPrefs.GetString("ScriptApiHttp") .. "/update.json")
    r:SendWebRequest()
    api.WaitForIo(function() return r.isDone end, "the request")
    api.Eq(r.responseCode, 200)
    api.True(r.text:find("resVer", 1, true) ~= nil, "the manifest's text")
end
checks.Time = function() api.True(Time.frameCount > 0, "frames counted") end
checks.Application = function()
    api.Eq(Application.internetReachability, NetworkReachability.ReachableViaLocalAreaNetwork)
end
checks.SystemInfo = function() api.Eq(#SystemInfo.deviceUniqueIdentifier, 32) end
checks.Screen = function() api.True(Screen.width > 0, "a screen width") end
checks.ScreenCapture = function()
    local t = ScreenCapture.CaptureScreenshotAsTexture()
    api.Eq(t.width, Screen.width)
    api.True(ScreenCapture.CaptureScreenshot("api-shot.png"), "a path inside the data directory")
    api.Eq(ScreenCapture.CaptureScreenshot("../outside.png"), false, "a path outside it is refused")
end
checks.Touch = function()
    api.Eq(#Input.touches, Input.touchCount)
    api.Fails(function() return Input.GetTouch(Input.touchCount) end, "out of bounds")
end
checks.Input = function() api.Eq(Input.GetKey(KeyCode.Space), false) end
checks.PlayerPrefs = function()
    PlayerPrefs.SetInt("ApiSample", 4)
    api.Eq(PlayerPrefs.GetInt("ApiSample"), 4)
end
checks.Debug = function()
    Debug.Log("scriptapi: a log line")
    Debug.Assert(true, "scriptapi: never logged")
    api.Eq(LogType.Exception, 4)
end
checks.LayerMask = function() api.Eq(LayerMask.NameToLayer("UI"), 5) end

-- the UI toolkit
local function Pointer() return PointerEventData(EventSystem.current) end
-- A UI component's field written and read back.
local function RoundTrip(class, field, value)
    return function()
        local c = Ui():AddComponent(class)
        c[field] = value
        api.Eq(c[field], value, field)
    end
end
checks.UIEvent = function()
    local b = Ui():AddComponent(Button)
    local n = 0
    b.onClick:AddListener(function() n = n + 1 end)
    b.onClick:Invoke()
    api.Eq(n, 1)
end
-- A control's one-argument event: a listener gets the value `fire` sends.
local function OneArgument(class, event, value, fire)
    return function()
        local c = Ui():AddComponent(class)
        local got
        c[event]:AddListener(function(v) got = v end)
        if fire then fire(c) else c[event]:Invoke(value) end
        api.Eq(got, value, event)
    end
end
checks.UIEventBool = OneArgument(Toggle, "onValueChanged", true)
checks.UIEventFloat = OneArgument(Slider, "onValueChanged", 0.5, function(s) s.value = 0.5 end)
checks.UIEventInt = OneArgument(Dropdown, "onValueChanged", 2)
checks.UIEventString = OneArgument(InputField, "onEndEdit", "done")
checks.UIEventVector2 = OneArgument(ScrollRect, "onValueChanged", Vector2(0, 1))
checks.UIEventBaseEventData = function()
    local t = Ui():AddComponent(EventTrigger)
    local got, fromEvent
    t:AddTrigger(EventTriggerType.PointerClick, function(d) got = d end)
    t:GetTriggerEvent(EventTriggerType.PointerClick):AddListener(function(d) fromEvent = d end)
    t:OnPointerClick(Pointer())
    api.True(got ~= nil and fromEvent ~= nil, "both listeners got the event data")
    api.Eq(t:GetTriggerEvent(EventTriggerType.Drop), nil, "no entry for drops")
end
checks.UIBehaviour = function() api.True(Ui():AddComponent(Image):IsActive(), "active") end
checks.EventSystem = function()
    local es = api.Live(EventSystem.current, "the event system")
    api.Eq(type(es:RaycastAll(Pointer())), "table")
end
checks.BaseEventData = function() api.Eq(Pointer().used, false) end
checks.PointerEventData = function() api.Eq(Pointer().pointerCurrentRaycast.isValid, false) end
checks.RaycastResult = function()
    local go = Ui("ApiRaycast")
    local raycaster = go:AddComponent(GraphicRaycaster)
    local child = GameObject("ApiTarget", RectTransform)
    child.transform:SetParent(go.transform, false)
    local image = child:AddComponent(Image)
    image.rectTransform.sizeDelta = Vector2(4000, 4000)
    -- A fresh pointer event points at the screen's corner (0, 0), inside the image.
    local results = raycaster:Raycast(Pointer())
    api.True(#results >= 1, "the image under the pointer")
    api.Eq(results[1].gameObject, child)
    api.Eq(results[1].module, raycaster)
end
checks.EventTrigger = function()
    local t = Ui():AddComponent(EventTrigger)
    local id = t:AddTrigger(EventTriggerType.PointerDown, function() end)
    t:RemoveTrigger(EventTriggerType.PointerDown, id)
    t:ClearTriggers()
end
checks.Canvas = function()
    local _, canvas = Ui()
    canvas.renderMode = RenderMode.WorldSpace
    api.Eq(canvas.renderMode, RenderMode.WorldSpace)
    api.Fails(function() canvas.renderMode = 3 end, "RenderMode")
end
checks.CanvasGroup = RoundTrip(CanvasGroup, "alpha", 0.5)
checks.CanvasScaler = function()
    local s = Ui():AddComponent(CanvasScaler)
    s.uiScaleMode = CanvasScaler.ScaleMode.ScaleWithScreenSize
    s.referenceResolution = Vector2(Screen.width / 2, Screen.height / 2)
    s.matchWidthOrHeight = 0
    api.Near(s:ComputeScaleFactor(Vector2(Screen.width, Screen.height)), 2)
end
checks.GraphicRaycaster = function()
    local go = Ui()
    local r = go:AddComponent(GraphicRaycaster)
    api.Eq(r.canvas, go:GetComponent(Canvas))
end
checks.Graphic = RoundTrip(Image, "color", Color.green)
checks.MaskableGraphic = function() api.Eq(type(Ui():AddComponent(RawImage).onCullStateChanged.AddListener), "function") end
checks.Image = RoundTrip(Image, "fillAmount", 0.25)
checks.RawImage = RoundTrip(RawImage, "uvRect", Rect(0, 0, 0.5, 0.5))
checks.Text = function()
    local t = Ui():AddComponent(Text)
    t.text = "hello"
    api.Eq(t.text, "hello")
    api.True(t.preferredWidth > 0, "a preferred width")
end
checks.ColorBlock = function()
    local b = Ui():AddComponent(Button)
    local colors = b.colors
    colors.pressedColor = Color.red
    api.True(b.colors.pressedColor ~= Color.red, "a copy")
    b.colors = colors
    api.Eq(b.colors.pressedColor, Color.red)
    b:OnPointerDown(Pointer())
    api.Eq(b.currentSelectionState, Selectable.SelectionState.Pressed)
end
checks.Selectable = function() api.Eq(Ui():AddComponent(Button):IsInteractable(), true) end
checks.Button = function() api.Eq(type(Ui():AddComponent(Button).onClick), "userdata") end
checks.Toggle = function()
    local t = Ui():AddComponent(Toggle)
    t:SetIsOnWithoutNotify(false)
    api.Eq(t.isOn, false)
    t:OnPointerClick(Pointer())
    api.Eq(t.isOn, true, "a click turns it on")
end
checks.ToggleGroup = function() api.Eq(Ui():AddComponent(ToggleGroup):AnyTogglesOn(), false) end
checks.Slider = function()
    local s = Ui():AddComponent(Slider)
    s.value = 5
    api.Eq(s.value, 1, "clamped to maxValue")
end
checks.Scrollbar = function()
    local s = Ui():AddComponent(Scrollbar)
    s:SetValueWithoutNotify(0.25)
    api.Eq(s.value, 0.25)
end
checks.ScrollRect = RoundTrip(ScrollRect, "horizontal", false)
checks.ScrollPositionController = function()
    local s = Ui():AddComponent(ScrollPositionController)
    s.dataCount = 5
    local seen
    s.onUpdatePosition:AddListener(function(p) seen = p end)
    s.position = 2
    api.Eq(s.position, 2)
    api.Eq(seen, 2, "onUpdatePosition reports the new position")
    api.Near(ScrollPositionController.Evaluate(ScrollPositionController.Ease.Linear, 0.5), 0.5)
end
checks.RectMask2D = function()
    local go = Ui()
    go:GetComponent(RectTransform).sizeDelta = Vector2(10, 10)
    local m = go:AddComponent(RectMask2D)
    api.Eq(m.canvasRect.width > 0, true)
end
checks.InputField = function()
    local f = Ui():AddComponent(InputField)
    f.characterLimit = 3
    f.text = "abcdef"
    api.Eq(f.text, "abc")
    f.text = ""
    local ended
    f.onEndEdit:AddListener(function(t) ended = t end)
    f:ActivateInputField()
    f:TypeText("xyz")
    f:Backspace()
    f:DeactivateInputField()
    api.Eq(f.text, "xy", "typed, one erased")
end
checks.Dropdown = function()
    local d = Ui():AddComponent(Dropdown)
    d:AddOptions({"a", "b"})
    api.Eq(d.optionCount, 2)
end
checks.LayoutElement = function()
    local e = Ui():AddComponent(LayoutElement)
    e.preferredWidth = 30
    api.Eq(LayoutUtility.GetPreferredWidth(e.gameObject:GetComponent(RectTransform)), 30)
end
checks.RectOffset = function()
    local p = RectOffset(1, 2, 3, 4)
    api.Eq(p.horizontal, 3)
    local g = Ui():AddComponent(VerticalLayoutGroup)
    g.padding = p
    api.Eq(g.padding, p)
end
checks.LayoutGroup = RoundTrip(HorizontalLayoutGroup, "childAlignment", TextAnchor.MiddleCenter)
checks.HorizontalOrVerticalLayoutGroup = RoundTrip(VerticalLayoutGroup, "spacing", 4)
checks.HorizontalLayoutGroup = function() api.Eq(Ui():AddComponent(HorizontalLayoutGroup).reverseArrangement, false) end
checks.VerticalLayoutGroup = function() api.Eq(Ui():AddComponent(VerticalLayoutGroup).childControlWidth, true) end
checks.LayoutRebuilder = function() LayoutRebuilder.ForceRebuildLayoutImmediate(Ui():GetComponent(RectTransform)) end
checks.GridLayoutGroup = RoundTrip(GridLayoutGroup, "cellSize", Vector2(10, 20))
checks.ContentSizeFitter = function()
    local f = Ui():AddComponent(ContentSizeFitter)
    f:SetLayoutHorizontal()
end
checks.RectTransformUtility = function()
    local rt = Ui():GetComponent(RectTransform)
    api.Eq(type(RectTransformUtility.RectangleContainsScreenPoint(rt, Vector2(0, 0))), "boolean")
end
checks.LayoutUtility = function()
    api.Fails(function() return LayoutUtility.GetMinSize(Ui():GetComponent(RectTransform), 2) end, "axis")
end

-- waits: each one yielded by a coroutine of a fresh object, which must resume after it
local function Waits(make, what)
    return function()
        local resumed = false
        local co = Go("ApiWait").transform:StartCoroutine(function()
            coroutine.yield(make())
            resumed = true
        end)
        api.WaitUntil(function() return resumed end, 3, what)
        api.Eq(co.isRunning, false, what .. ": the coroutine ended")
    end
end
checks.Coroutine = Waits(function() return nil end, "a coroutine waiting a frame")
checks.WaitForSeconds = Waits(function() return WaitForSeconds(0.05) end, "WaitForSeconds")
checks.WaitForSecondsRealtime = Waits(function() return WaitForSecondsRealtime(0.01) end, "WaitForSecondsRealtime")
checks.WaitForFixedUpdate = Waits(function() return WaitForFixedUpdate() end, "WaitForFixedUpdate")
checks.WaitForEndOfFrame = Waits(function() return WaitForEndOfFrame() end, "WaitForEndOfFrame")
checks.WaitUntil = Waits(function()
    local n = 0
    return WaitUntil(function() n = n + 1; return n > 2 end)
end, "WaitUntil")
checks.WaitWhile = Waits(function()
    local n = 0
    return WaitWhile(function() n = n + 1; return n <= 2 end)
end, "WaitWhile")

return {label = "EngineClasses", checks = checks}
