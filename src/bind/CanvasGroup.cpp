/*
 * Binds the canvas group for Lua. Writes to alpha go through SetAlpha, while the other three
 * properties are read and written directly as members with no setter between.
 */
#include "engine/ui/CanvasGroup.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void CanvasGroup(lua_State* L) {
    using C = engine::CanvasGroup;
    script::ClassBuilder<C, engine::UIBehaviour>(L, "CanvasGroup")
        .Property("alpha", &C::GetAlpha, &C::SetAlpha)
        .Property("interactable", &C::interactable, &C::interactable)
        .Property("blocksRaycasts", &C::blocksRaycasts, &C::blocksRaycasts)
        .Property("ignoreParentGroups", &C::ignoreParentGroups, &C::ignoreParentGroups);
    Addable<engine::CanvasGroup>();
}

}  // namespace host::bind
