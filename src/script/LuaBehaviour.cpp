/*
 * Ties a scene object to a script table. Awake makes the table, fills in the object, its transform
 * and the listed controls, and calls the script's Awake; later life events are forwarded by name.
 * Start fetches "Update" and begins a repeating step that calls it with the elapsed time and
 * returns the wait until the next pass. The static helpers do not use the table; InitLayer sets
 * the layer values that the show, hide and ground height helpers read.
 */
#include "script/LuaBehaviour.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/template/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/RaycastHit.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/MaterialPropertyBlock.h"
#include "engine/world/render/Renderer.h"
#include "engine/world/render/SkinnedMeshRenderer.h"
#include "script/LuaMgr.h"
#include "script/MethodCallInline.h"

namespace host {
namespace {

using Type = LuaBehaviour::LuaUIControls::LuaUIType;

// A new control kind needs an entry here, a case in ControlValue and a higher upper limit in
// Awake.
const engine::EnumNames kTypeNames = {
    {"SceneObject", 0}, {"Button", 1}, {"Text", 2}, {"GridLayout", 3}, {"ScrollView", 4}, {"Slider", 5},
    {"InputField", 6}, {"Image", 7}, {"Toggle", 8}, {"VantlistVertical", 9}, {"VantlistHorizontal", 10},
    {"MyFancyScrollView", 11},
};

// Components of classes that other parts of the host (or later toolkit work) provide are found
// through their registered type name, so a control starts working as soon as its class is
// registered: the recycling lists and the snapping scroll view.
engine::Component* ComponentByTypeName(const engine::GameObject& go, const char* typeName) {
    const engine::TypeInfo* info = engine::TypeRegistry::Find(typeName);
    // A class that is not registered gives the same result as a missing component, so callers need
    // no separate check.
    if (!info) return nullptr;
    for (engine::Component* c : go.Components())
        if (info->IsInstance(*c)) return c;
    return nullptr;
}

template <class T>
script::ScriptValue Comp(const engine::GameObject& go) {
    return script::ScriptValue(go.GetComponent<T>());
}

}  // namespace

void LuaBehaviour::LuaUIControls::DescribeFields(engine::FieldBuilder<LuaUIControls, LuaUIControls>& f) {
    f.Field("obj", &LuaUIControls::obj).Field("type", &LuaUIControls::type, kTypeNames);
}

script::ScriptValue LuaBehaviour::ControlValue(const LuaUIControls& c) {
    engine::GameObject* go = c.obj.Get();
    // No object, or a type outside the cases below, gives an empty script value.
    if (!go) return {};
    switch (c.type) {
    case Type::SceneObject: return script::ScriptValue(go);
    case Type::Button: return Comp<engine::Button>(*go);
    case Type::Text: return Comp<engine::Text>(*go);
    case Type::GridLayout: return Comp<engine::GridLayoutGroup>(*go);
    case Type::ScrollView: return Comp<engine::ScrollRect>(*go);
    case Type::Slider: return Comp<engine::Slider>(*go);
    case Type::InputField: return Comp<engine::InputField>(*go);
    case Type::Image: return Comp<engine::Image>(*go);
    case Type::Toggle: return Comp<engine::Toggle>(*go);
    case Type::VantlistVertical: return script::ScriptValue(ComponentByTypeName(*go, "VantlistVertical"));
    case Type::VantlistHorizontal: return script::ScriptValue(ComponentByTypeName(*go, "VantlistHorizontal"));
    case Type::MyFancyScrollView: return script::ScriptValue(ComponentByTypeName(*go, "MyFancyScrollView"));
    }
    return {};
}

// ---- life events ----

void LuaBehaviour::Awake() {
    // Without a script name or a valid table the component stays passive: Call checks the table
    // and Start returns early.
    if (script.empty()) return;
    table = LuaMgr::Inst().NewObject(script);
    if (!table.IsValid()) return;
    engine::GameObject* go = GetGameObject();
    // The fields are set before the script's Awake is called, so it can already use them.
    table.Set("gameObject", script::ScriptValue(go));
    table.Set("transform", script::ScriptValue(go->GetTransform()));
    for (const LuaUIControls& c : controls) {
        engine::GameObject* obj = c.obj.Get();
        // Entries without an object or with a type outside 0 to 11 are skipped, so no field is set
        // for them.
        if (!obj || static_cast<int>(c.type) < 0 || static_cast<int>(c.type) > 11) continue;
        // The object's name becomes the field name. Of two controls with the same name the later
        // one stays, and a control named "transform" replaces the field set above.
        table.Set(obj->name, ControlValue(c));
        if (c.type == Type::Button || c.type == Type::Toggle) SetSound(*obj);
    }
    Call("Awake");
}

void LuaBehaviour::OnEnable() {
    Call("OnEnable");
    // On the first enabling Start has not run, update is still empty, and Start begins the loop.
    // On a later enabling it begins here, with time counted from now.
    if (update.IsValid()) _StartUpdates();
}

void LuaBehaviour::Start() {
    if (!table.IsValid()) return;
    Call("Start");
    // Fetched after the script's own Start, so an "Update" assigned there is found.
    update = table.GetFunction("Update");
    if (update.IsValid()) _StartUpdates();
}

void LuaBehaviour::OnDisable() { Call("OnDisable"); }

void LuaBehaviour::OnDestroy() {
    Call("OnDestroy");
    // The script's OnDestroy has run by now and could still use both fields; afterwards the table
    // no longer refers to the object.
    if (table.IsValid()) {
        table.Set("gameObject", script::ScriptValue());
        table.Set("transform", script::ScriptValue());
    }
}

void LuaBehaviour::OnApplicationFocus(bool hasFocus) { Call("OnApplicationFocus", hasFocus); }
void LuaBehaviour::OnApplicationPause(bool paused) { Call("OnApplicationPause", paused); }

void LuaBehaviour::Call(const std::string& funcname) {
    if (table.IsValid()) table.Call(funcname);
}

void LuaBehaviour::Call(const std::string& funcname, const script::ScriptValue& param) {
    if (table.IsValid()) table.Call(funcname, param);
}

void LuaBehaviour::CallUpdate(float elapsed) {
    // The call logs a script error itself (exception level); the task goes on.
    _updateCall.CallInline(update, table, elapsed);
}

// The current time is the first value of `previous`: started at 10.0 with its first pass at 10.5,
// the loop hands 0.5 to the script.
void LuaBehaviour::_StartUpdates() { StartRepeating(&LuaBehaviour::_UpdateStep, engine::Time::time); }

// One pass of the update loop: the cached "Update" with the seconds since the previous pass
// (`previous`, the task's own), then the wait set by frameRateTime as it is after the call.
float LuaBehaviour::_UpdateStep(engine::Component* owner, double& previous) {
    auto* self = static_cast<LuaBehaviour*>(owner);
    const double now = engine::Time::time;
    const float elapsed = static_cast<float>(now - previous);
    // Stored before the call, so an exception from it cannot make the next elapsed time count this
    // span again.
    previous = now;
    // An exception is logged here so that the step still returns its wait and the loop can go on.
    try {
        self->CallUpdate(elapsed);
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
    return self->frameRateTime;
}

// ---- static helpers ----

std::string LuaBehaviour::GetDeviceId() { return engine::Device::deviceUniqueIdentifier(); }

// Searches depth first and tests parent itself before its children. With several matches, the one
// in the earliest branch wins, even if a later branch has one closer to the top.
engine::Transform* LuaBehaviour::FindTransform(engine::Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    if (parent->GetGameObject()->name == name) return parent;
    for (engine::Transform* child : parent->Children())
        if (engine::Transform* found = FindTransform(child, name)) return found;
    return nullptr;
}

void LuaBehaviour::SetWorldToScreenPoint(engine::Transform& tran, engine::Vector3 pos, engine::RectTransform* canvasTran) {
    engine::Camera* cam = engine::Camera::GetMain();
    if (!cam) {
        engine::Log::Error("SetWorldToScreenPoint: there is no main camera");
        return;
    }
    engine::Vector3 screen = cam->WorldToScreenPoint(pos);
    engine::Vector3 world;
    // The screen point is projected onto the plane of canvasTran, using only its x and y. When
    // that fails, tran keeps its position.
    if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(canvasTran, {screen.x, screen.y}, world))
        tran.SetPosition(world);
}

bool LuaBehaviour::LerpRotate(engine::Transform& tran, float x, float z, float time) {
    engine::Vector3 dir(x, 0, z);
    // Such a short vector gives no usable direction to look in, so the rotation is kept and false
    // reports that no turning is left.
    if (dir.Magnitude() < 0.001f) return false;
    engine::Quaternion target = engine::Quaternion::LookRotation(dir);
    // The clamp keeps the blend between the two rotations: 0 changes nothing, and 1 or more
    // reaches the target in one call.
    engine::Quaternion result = engine::Quaternion::NLerp(tran.GetRotation(), target, engine::Mathf::Clamp01(time));
    tran.SetRotation(result);
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // limit is about 0.16 degrees. True means the target is not reached yet and another call is
    // needed.
    return !(engine::Quaternion::Dot(result, target) > 0.999999f);
}

void LuaBehaviour::UICrossFadeAlpha(engine::GameObject& o, float alpha, float duration) {
    for (engine::Graphic* g : o.GetComponentsInChildren<engine::Graphic>(true)) {
        if (duration > 0) {
            g->CrossFadeAlpha(alpha, duration, true);
        } else {
            // Without a duration the alpha is set at once; the colour is read first so that red,
            // green and blue are kept.
            engine::Color c = g->GetColor();
            c.a = alpha;
            g->SetColor(c);
        }
    }
}

void LuaBehaviour::UICrossFadeColor(engine::GameObject& o, engine::Color color, float duration) {
    for (engine::Graphic* g : o.GetComponentsInChildren<engine::Graphic>(true)) {
        // Both branches apply the whole colour including its alpha, unlike UICrossFadeAlpha.
        if (duration > 0) g->CrossFadeColor(color, duration, true, true);
        else g->SetColor(color);
    }
}

void LuaBehaviour::SetColor(engine::GameObject& o, engine::Color color) {
    for (engine::SkinnedMeshRenderer* r : o.GetComponentsInChildren<engine::SkinnedMeshRenderer>()) {
        engine::MaterialPropertyBlock block;
        // Starting from the renderer's current block keeps the other properties in it. The tint
        // lives in the block, so the materials are not changed.
        r->GetPropertyBlock(block);
        block.SetColor("_Color", color);
        r->SetPropertyBlock(block);
    }
}

void LuaBehaviour::DisableCulling(engine::GameObject& o) {
    // Culling itself stays on. A large fixed box around the local origin replaces the mesh's
    // bounds, so the mesh is kept for as long as that box is in view.
    for (engine::SkinnedMeshRenderer* r : o.GetComponentsInChildren<engine::SkinnedMeshRenderer>())
        r->localBounds = engine::Bounds(engine::Vector3::zero(), engine::Vector3(30, 30, 30));
}

void LuaBehaviour::SetLayer(engine::GameObject& o, const std::string& layerName) {
    int layer = engine::Layers::NameToLayer(layerName);
    // Unlike _PutOnLayer, this changes only objects that carry a renderer.
    for (engine::Renderer* r : o.GetComponentsInChildren<engine::Renderer>()) r->GetGameObject()->SetLayer(layer);
}

void LuaBehaviour::_PutOnLayer(engine::GameObject* o, int layer) {
    if (!o) return;
    // Set separately because the object may have no renderer of its own; children without one keep
    // their layer.
    o->SetLayer(layer);
    for (engine::Renderer* r : o->GetComponentsInChildren<engine::Renderer>(true)) r->GetGameObject()->SetLayer(layer);
}

// Showing puts the renderers on DefaultLayer whatever layer they had before, since hiding does not
// record it. Neither call touches the active state.
void LuaBehaviour::ShowGameObject(engine::GameObject* o) { _PutOnLayer(o, DefaultLayer); }
void LuaBehaviour::HideGameObject(engine::GameObject* o) { _PutOnLayer(o, HideLayer); }

void LuaBehaviour::SetActive(engine::GameObject* o, bool value) {
    if (o) o->SetActive(value);
}

// Has to run before ShowGameObject, HideGameObject and GetWorldHeight, which read the values set
// here.
void LuaBehaviour::InitLayer() {
    DefaultLayer = engine::Layers::NameToLayer("Default");
    HideLayer = engine::Layers::NameToLayer("Hide");
    // Shift counts wrap at 32, so a missing layer (-1) sets bit 31.
    auto bit = [](int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); };
    // The mask has one bit per layer, so the ray can hit either: layers 8 and 9, for example,
    // would give 256 | 512 = 768.
    TerrainRaycastLayer = static_cast<int>(bit(engine::Layers::NameToLayer("Floor")) |
                                           bit(engine::Layers::NameToLayer("Terrain")));
}

float LuaBehaviour::GetWorldHeight(float x, float z) {
    engine::RaycastHit hit;
    // The ray starts at height 10000 and is 10000 long, so it reaches down to height 0. A miss
    // returns 0, which callers cannot tell from ground at that height.
    if (engine::Physics::Raycast(engine::Vector3(x, 10000, z), engine::Vector3::down(), hit, 10000, TerrainRaycastLayer))
        return hit.point.y;
    return 0;
}

void LuaBehaviour::SetRenderParam(engine::GameObject& obj, const std::optional<std::string>& shaderName,
                                  bool receiveShadows, engine::ShadowCastingMode shadowCastingMode) {
    std::shared_ptr<engine::Shader> shader;
    if (shaderName) shader = engine::Shader::Find(*shaderName);
    for (engine::SkinnedMeshRenderer* r : obj.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        r->receiveShadows = receiveShadows;
        r->shadowCastingMode = shadowCastingMode;
        // Without a shader name only the shadow settings change and the materials keep their
        // shaders.
        if (!shaderName) continue;
        for (const auto& m : r->GetMaterials())
            if (m) m->SetShader(shader);
    }
}

void LuaBehaviour::SetSound(engine::GameObject& go) {
    const engine::TypeInfo* info = engine::TypeRegistry::Find("ButtonSound");
    // Does nothing if the class is not registered or cannot be created. An object that already has
    // the component gets no second one, even when it is listed twice in controls.
    if (!info || !info->CanCreate() || ComponentByTypeName(go, "ButtonSound")) return;
    go.AddComponent(info->Create());
}

}  // namespace host
