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
        .Method("GetComponents", [](C& c, ClassArg cls) { return FindComponents({c.GetGameObject()}, cls); })
        .Method("GetComponentInChildren", [](C& c, ClassArg cls, std::optional<bool> inactive) {
            return FindComponentInChildren(*c.GetGameObject(), cls, inactive.value_or(false));
        })
        .Method("GetComponentsInChildren", [](C& c, ClassArg cls, std::optional<bool> inactive) {
            return FindComponentsInChildren(*c.GetGameObject(), cls, inactive.value_or(false));
        })
        .Method("GetComponentInParent", [](C& c, ClassArg cls) { return FindComponentInParent(*c.GetGameObject(), cls); })
        .Method("SendMessage", [](C& c, const std::string& method) {
            c.GetGameObject()->SendMessage(method, {}, engine::SendMessageOptions::DontRequireReceiver);
        });
}

}  // namespace host::bind
