#include "script/LuaMgr.h"

#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// Only what scripts may reach: Init, DoFile, NewObject and the loose-file readers stay host-side.
// GetMD5 never raises: nil (null) gives nil.
void LuaMgr(lua_State* L) {
    using M = host::LuaMgr;
    script::ClassBuilder<M, engine::Object>(L, "LuaMgr")
        .Method("HasScript", &M::HasScript)
        .StaticReadOnly("Inst", [] { return &M::Inst(); })
        .Static("GetMD5", [](std::optional<std::string> s) { return s ? M::GetMD5(*s) : std::nullopt; })
        .Static("LoadURLTexture2D", &M::LoadURLTexture2D)
        .Static("SaveURLTexture2D", &M::SaveURLTexture2D)
        .Static("GetMacAddress", &M::GetMacAddress)
        .Static("GetIP", &M::GetIP)
        .Static("SetTransformParent", &M::SetTransformParent)
        .Static("SetTransformParentKeepScale", &M::SetTransformParentKeepScale)
        .Static("Vibrate", &M::Vibrate)
        .Static("ReycastUI", &M::ReycastUI)
        .Static("SetRendererLayer", &M::SetRendererLayer);
}

}  // namespace host::bind
