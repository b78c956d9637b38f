// GCC 12 at -O1 reports the ScriptValue built for the table property as maybe-uninitialized
// (a false positive inside std::variant's copy); the value is always constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "script/LuaBehaviour.h"

#include "engine/core/RectTransform.h"
#include "engine/world/render/Renderer.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptValueTypes.h"

namespace host::bind {

// Scripts add LuaBehaviour to objects; calling the class table is refused (no constructor).
void LuaBehaviour(lua_State* L) {
    using B = host::LuaBehaviour;
    script::ClassBuilder<B, engine::Component>(L, "LuaBehaviour")
        .Property("controls", &B::controls, &B::controls)
        .Property("table", &B::table, &B::table)
        .Property("frameRateTime", &B::frameRateTime, &B::frameRateTime)
        .StaticProperty("SrcResolutionWidth", [] { return B::SrcResolutionWidth; }, [](int v) { B::SrcResolutionWidth = v; })
        .StaticProperty("SrcResolutionHeight", [] { return B::SrcResolutionHeight; }, [](int v) { B::SrcResolutionHeight = v; })
        .Static("GetDeviceId", &B::GetDeviceId)
        .Static("GetDeviceGeneration", &B::GetDeviceGeneration)
        .Static("FindTransform", [](engine::Transform* parent, std::optional<std::string> name) {
            return name ? B::FindTransform(parent, *name) : nullptr;  // no object is named null
        })
        .Static("SetWorldToScreenPoint", &B::SetWorldToScreenPoint)
        .Static("LerpRotate", &B::LerpRotate)
        .Static("UICrossFadeAlpha", &B::UICrossFadeAlpha)
        .Static("UICrossFadeColor", &B::UICrossFadeColor)
        .Static("SetColor", &B::SetColor)
        .Static("DisableCulling", &B::DisableCulling)
        .Static("SetLayer", &B::SetLayer)
        .Static("ShowGameObject", &B::ShowGameObject)
        .Static("HideGameObject", &B::HideGameObject)
        .Static("SetActive", &B::SetActive)
        .Static("InitLayer", &B::InitLayer)
        .Static("GetWorldHeight", &B::GetWorldHeight)
        .Static("SetRenderParam", &B::SetRenderParam);
    Addable<host::LuaBehaviour>();
}

}  // namespace host::bind
