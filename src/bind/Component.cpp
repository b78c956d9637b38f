#include "engine/core/Transform.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Component(lua_State* L) {
    using C = engine::Component;
    script::ClassBuilder<C, engine::Object>(L, "Component")
        .ReadOnly("gameObject", &C::GetGameObject)
        .ReadOnly("transform", &C::GetTransform)
        .Property("enabled", &C::IsEnabled, &C::SetEnabled)
        .ReadOnly("isActiveAndEnabled", &C::IsActiveAndEnabled)
        .Method("GetComponent", [](C& c, ClassArg cls) { return FindComponent(*c.GetGameObject(), cls); })
        .Method("SendMessage", [](C& c, const std::string& method) {
            c.GetGameObject()->SendMessage(method, {}, engine::SendMessageOptions::DontRequireReceiver);
        });
}

}  // namespace host::bind
