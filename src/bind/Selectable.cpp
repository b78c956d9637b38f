#include "engine/ui/Selectable.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Selectable(lua_State* L) {
    using S = engine::Selectable;
    script::ClassBuilder<S, engine::UIBehaviour>(L, "Selectable")
        .Property("interactable", &S::GetInteractable, &S::SetInteractable)
        .Property("targetGraphic", [](const S& s) { return s.targetGraphic.Get(); },
                  [](S& s, engine::Graphic* g) { s.targetGraphic = g; })
        .Property("transition", &S::transition, &S::transition)
        .Method("IsInteractable", &S::IsInteractable)
        .Method("Select", &S::Select);
}

}  // namespace host::bind
