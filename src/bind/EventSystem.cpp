#include "engine/ui/EventSystem.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void EventSystem(lua_State* L) {
    using E = engine::EventSystem;
    script::ClassBuilder<E, engine::UIBehaviour>(L, "EventSystem")
        .Property("pixelDragThreshold", &E::pixelDragThreshold, &E::pixelDragThreshold)
        .ReadOnly("currentSelectedGameObject", &E::GetCurrentSelectedGameObject)
        .Method("SetSelectedGameObject", [](E& e, engine::GameObject* g) { e.SetSelectedGameObject(g); })
        .Method("IsPointerOverGameObject", [](const E& e, std::optional<int> id) { return e.IsPointerOverGameObject(id.value_or(-1)); })
        .StaticReadOnly("current", [] { return E::current(); });
    Addable<engine::EventSystem>();
}

}  // namespace host::bind
