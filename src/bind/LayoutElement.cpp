/*
 * Binds the engine's layout element to Lua, so that scripts can read and write its size settings,
 * its priority and its ignore flag through the engine's getters and setters.
 */
#include "engine/ui/LayoutElement.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void LayoutElement(lua_State* L) {
    using E = engine::LayoutElement;
    // Each property goes through a getter and setter pair, not a raw field, so any work the engine
    // does in a setter also happens on script writes.
    script::ClassBuilder<E, engine::UIBehaviour>(L, "LayoutElement")
        .Property("ignoreLayout", &E::GetIgnoreLayout, &E::SetIgnoreLayout)
        .Property("minWidth", &E::GetMinWidth, &E::SetMinWidth)
        .Property("preferredWidth", &E::GetPreferredWidth, &E::SetPreferredWidth)
        .Property("flexibleWidth", &E::GetFlexibleWidth, &E::SetFlexibleWidth)
        .Property("minHeight", &E::GetMinHeight, &E::SetMinHeight)
        .Property("preferredHeight", &E::GetPreferredHeight, &E::SetPreferredHeight)
        .Property("flexibleHeight", &E::GetFlexibleHeight, &E::SetFlexibleHeight)
        .Property("layoutPriority", &E::GetLayoutPriority, &E::SetLayoutPriority);
    Addable<engine::LayoutElement>();
}

}  // namespace host::bind
