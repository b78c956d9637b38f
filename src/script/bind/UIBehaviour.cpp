/*
 * Exposes the UI base component to Lua: IsActive is a method call, while rectTransform reads like
 * a field and cannot be assigned.
 */
#include "engine/ui/UIBehaviour.h"

#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

void UIBehaviour(lua_State* L) {
    using U = engine::UIBehaviour;
    script::ClassBuilder<U, engine::Component>(L, "UIBehaviour")
        .Method("IsActive", &U::IsActive)
        .ReadOnly("rectTransform", &U::GetRectTransform);
}

}  // namespace host::bind
