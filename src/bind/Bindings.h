#pragma once
// The registration functions of this folder, one per script class (a file each, named after
// the class). Each creates the class's script table and fills it; bases must already be
// registered. The three lists (EngineBindList, UiBindList, BindCustom) order them.
struct lua_State;

namespace host::bind {

// Engine: value types and helpers.
void Vector2(lua_State* L);
void Quaternion(lua_State* L);
void Color(lua_State* L);
void Rect(lua_State* L);
void Ray(lua_State* L);
void Plane(lua_State* L);
void Random(lua_State* L);
void Mathf(lua_State* L);
void Vector4(lua_State* L);
void Matrix4x4(lua_State* L);  // after Vector4
void Bounds(lua_State* L);
void Color32(lua_State* L);
void Keyframe(lua_State* L);
// Engine: objects.
void Object(lua_State* L);
void Component(lua_State* L);
void Coroutine(lua_State* L);  // the waits script coroutines yield
void Transform(lua_State* L);
void RectTransform(lua_State* L);
void GameObject(lua_State* L);
void Scene(lua_State* L);
void SceneManager(lua_State* L);
void Camera(lua_State* L);
void Light(lua_State* L);
void Texture(lua_State* L);  // before Texture2D and RenderTexture
void RenderTexture(lua_State* L);
void Renderer(lua_State* L);  // after MaterialPropertyBlock
void MaterialPropertyBlock(lua_State* L);
void LineRenderer(lua_State* L);  // also TrailRenderer
void ParticleSystem(lua_State* L);
void ParticleSystemRenderer(lua_State* L);
void Shader(lua_State* L);
void Material(lua_State* L);
void Texture2D(lua_State* L);
void Sprite(lua_State* L);
void TextAsset(lua_State* L);
void AssetBundle(lua_State* L);  // also AsyncOperation and AssetBundleRequest
void ShaderVariantCollection(lua_State* L);
void AnimationCurveAsset(lua_State* L);  // after AnimationCurve
void AudioClip(lua_State* L);
void AudioSource(lua_State* L);
void AudioListener(lua_State* L);
void AnimationCurve(lua_State* L);  // after Keyframe
void AnimationEvent(lua_State* L);
void AnimationClip(lua_State* L);
void AnimatorController(lua_State* L);
void Animator(lua_State* L);
void Font(lua_State* L);
void Collider(lua_State* L);  // before the colliders and Physics
void BoxCollider(lua_State* L);
void SphereCollider(lua_State* L);
void PlaneCollider(lua_State* L);
void PolygonCollider2D(lua_State* L);
void Physics(lua_State* L);
void WWWForm(lua_State* L);
void WebRequest(lua_State* L);  // after AsyncOperation and WWWForm
// Engine: static services.
void Time(lua_State* L);
void Application(lua_State* L);
void SystemInfo(lua_State* L);
void Screen(lua_State* L);
void ScreenCapture(lua_State* L);
void Input(lua_State* L);
void PlayerPrefs(lua_State* L);
void Debug(lua_State* L);
void LayerMask(lua_State* L);

// UI toolkit.
void UIEvents(lua_State* L);
void UIBehaviour(lua_State* L);
void EventSystem(lua_State* L);
void BaseEventData(lua_State* L);
void PointerEventData(lua_State* L);
void RaycastResult(lua_State* L);
void GraphicRaycaster(lua_State* L);
void EventTrigger(lua_State* L);
void Canvas(lua_State* L);
void CanvasGroup(lua_State* L);
void CanvasScaler(lua_State* L);
void Graphic(lua_State* L);
void Image(lua_State* L);
void RawImage(lua_State* L);
void Text(lua_State* L);
void ColorBlock(lua_State* L);  // before Selectable
void Selectable(lua_State* L);
void Button(lua_State* L);
void Toggle(lua_State* L);
void ToggleGroup(lua_State* L);
void Slider(lua_State* L);
void Scrollbar(lua_State* L);
void ScrollRect(lua_State* L);
void ScrollPositionController(lua_State* L);
void RectMask2D(lua_State* L);
void InputField(lua_State* L);
void Dropdown(lua_State* L);
void LayoutElement(lua_State* L);
void RectOffset(lua_State* L);  // before LayoutGroup
void LayoutGroup(lua_State* L);
void GridLayoutGroup(lua_State* L);
void ContentSizeFitter(lua_State* L);
void RectTransformUtility(lua_State* L);
void LayoutUtility(lua_State* L);

// The game's own classes.
void GameFrame(lua_State* L);
void LuaBehaviour(lua_State* L);
void LuaUIControls(lua_State* L);
void LuaMgr(lua_State* L);
void LuaProfiler(lua_State* L);
void ResMgr(lua_State* L);
void ButtonSound(lua_State* L);
void EffectPool(lua_State* L);
void SoundPool(lua_State* L);
void SceneHelper(lua_State* L);
void ListInt(lua_State* L);
void DictIntStr(lua_State* L);
void String(lua_State* L);
void ClientSocket(lua_State* L);
void DebugInfo(lua_State* L);
void HttpHelper(lua_State* L);
void LocalData(lua_State* L);
void TimeEvent(lua_State* L);
void ThirdChannel(lua_State* L);
void VoiceSystem(lua_State* L);
void VoiceCompleteCode(lua_State* L);
// The presentation components.
void AnimEvent(lua_State* L);
void CameraPlaneView(lua_State* L);
void ChangeColor(lua_State* L);
void HpSplitLine(lua_State* L);
void RibbonEffect(lua_State* L);
void UIImage3D(lua_State* L);
void EventTriggerListener(lua_State* L);
void MyFancyScrollView(lua_State* L);
void Teach(lua_State* L);
void UpDownEventTrigger(lua_State* L);
// The recycling list.
void Vantlist(lua_State* L);
void VantlistHorizontal(lua_State* L);
void VantlistVertical(lua_State* L);

}  // namespace host::bind
