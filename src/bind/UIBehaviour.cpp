/*
 * Binds the base class that other UI bindings name as their parent, giving them IsActive and
 * rectTransform.
 */
#include "engine/ui/UIBehaviour.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void UIBehaviour(lua_State* L) {
    using U = engine::UIBehaviour;
    script::ClassBuilder<U, engine::Component>(L, "UIBehaviour")
        .Method("IsActive", &U::IsActive)
        .ReadOnly("rectTransform", &U::GetRectTransform);
}

}  // namespace host::bind
