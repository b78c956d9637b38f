#pragma once
// LuaBehaviour: the component that gives a scene object a script table.
//
// On Awake it asks LuaMgr for a new table of module `script`, stores "gameObject",
// "transform" and one entry per control (keyed by the control object's name) in it, and calls
// the table's "Awake". Later life events call the table's functions of the same name, method
// style (the table first): "OnEnable", "Start", "OnDisable", "OnDestroy",
// "OnApplicationFocus", "OnApplicationPause". Before the first frame it keeps the table's
// "Update" and starts the update loop (a frame task), which calls it with the elapsed seconds
// every `frameRateTime` seconds of game time (negative: every fixed step; 0: every frame).
// The task ends with deactivation and OnEnable starts it again. An empty `script`, or a
// module that gives no table, leaves the component inert.
//
// The static helpers are the object utilities scripts use (find by name, layers, colours,
// cross-fades, ground height, device identity).
//
// Ownership: holds references to its table and Update function (invalid once the runtime is
// replaced); clears the table's "gameObject" and "transform" on destruction.
// Threading: main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/template/FieldTable.h"
#include "script/MethodCall.h"
#include "script/ScriptRef.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
enum class ShadowCastingMode;
}  // namespace engine

namespace host {

class LuaBehaviour : public engine::Component {
public:
    // One control handed to the table: which component of `obj` goes under obj's name.
    struct LuaUIControls {
        enum class LuaUIType {
            SceneObject = 0, Button = 1, Text = 2, GridLayout = 3, ScrollView = 4, Slider = 5,
            InputField = 6, Image = 7, Toggle = 8, VantlistVertical = 9, VantlistHorizontal = 10,
            MyFancyScrollView = 11,
        };
        engine::ObjectRef<engine::GameObject> obj;
        LuaUIType type = LuaUIType::SceneObject;

        static void DescribeFields(engine::FieldBuilder<LuaUIControls, LuaUIControls>& f);
    };

    // Serialized.
    std::string script;
    std::vector<LuaUIControls> controls;
    float frameRateTime = 0.1f;

    script::ScriptTable table;

    static inline int SrcResolutionWidth = 0;
    static inline int SrcResolutionHeight = 0;
    static inline int DefaultLayer = 0;
    static inline int HideLayer = 0;

    LuaBehaviour() = default;
    const char* TypeName() const override { return "LuaBehaviour"; }

    // table[funcname](table[, param]) when the table is set and its runtime open.
    void Call(const std::string& funcname);
    void Call(const std::string& funcname, const script::ScriptValue& param);
    // What the update loop does on each pass: the cached "Update" with the elapsed seconds.
    void CallUpdate(float elapsed);
    bool HasUpdate() const { return update.IsValid(); }

    // The value control `c` hands to the table (nil when obj lacks the component).
    static script::ScriptValue ControlValue(const LuaUIControls& c);

    static std::string GetDeviceId();
    static std::string GetDeviceGeneration() { return "Unknown"; }
    static engine::Transform* FindTransform(engine::Transform* parent, const std::string& name);
    static void SetWorldToScreenPoint(engine::Transform& tran, engine::Vector3 pos, engine::RectTransform* canvasTran);
    static bool LerpRotate(engine::Transform& tran, float x, float z, float time);
    static void UICrossFadeAlpha(engine::GameObject& o, float alpha, float duration);
    static void UICrossFadeColor(engine::GameObject& o, engine::Color color, float duration);
    static void SetColor(engine::GameObject& o, engine::Color color);
    static void DisableCulling(engine::GameObject& o);
    static void SetLayer(engine::GameObject& o, const std::string& layerName);
    static void ShowGameObject(engine::GameObject* o);
    static void HideGameObject(engine::GameObject* o);
    static void SetActive(engine::GameObject* o, bool value);
    static void InitLayer();
    static float GetWorldHeight(float x, float z);
    static void SetRenderParam(engine::GameObject& obj, const std::optional<std::string>& shaderName,
                               bool receiveShadows, engine::ShadowCastingMode shadowCastingMode);
    // Adds the button-sound component (found by its registered type name) unless present.
    static void SetSound(engine::GameObject& go);
    static int TerrainRaycastMask() { return TerrainRaycastLayer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    // The update loop: a repeating task (one call and a wait per pass, no coroutine to resume,
    // as thousands of components run it every frame).
    void _StartUpdates();
    static float _UpdateStep(engine::Component* owner, double& previous);
    static void _PutOnLayer(engine::GameObject* o, int layer);

    script::ScriptFunction update;
    MethodCallCache _updateCall;
    static inline int TerrainRaycastLayer = 0;
};

}  // namespace host
