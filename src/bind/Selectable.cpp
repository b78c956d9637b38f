/*
 * Exposes the shared behaviour of the UI controls, which the Scrollbar and Slider bindings name as
 * their base. Settings can be written, while selection and pointer state can only be read, since
 * it follows from the handlers. A script may call those handlers itself, passing event data it was
 * given earlier.
 */
#include "engine/ui/Selectable.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"
#include "bind/ScriptValueTypes.h"

namespace host::bind {
// The base of the UI controls: interactable flag, transition and its colours, the selection
// state, and the pointer and selection handlers the event system calls.
void Selectable(lua_State* L) {
    using S = engine::Selectable;
    // The target graphic is held through a handle, so the getter unwraps it with Get() and the
    // setter assigns the pointer to the handle. The transition setter converts with 3 as its
    // highest value.
    script::ClassBuilder<S, engine::UIBehaviour>(L, "Selectable")
        .Property("interactable", &S::GetInteractable, &S::SetInteractable)
        .Property("targetGraphic", [](const S& s) { return s.targetGraphic.Get(); },
                  [](S& s, engine::Graphic* g) { s.targetGraphic = g; })
        .Property("transition", [](const S& s) { return static_cast<int>(s.transition); },
                  [](S& s, int t) { s.transition = ToEnum<S::Transition>(t, 3, "Selectable.Transition"); })
        // reflection-table field
        .Property("colors", &S::colors, &S::colors)
        .ReadOnly("currentSelectionState", [](const S& s) { return static_cast<int>(s.CurrentSelectionState()); })
        .ReadOnly("isPointerInside", &S::IsPointerInside)
        .ReadOnly("isPointerDown", &S::IsPointerDown)
        .ReadOnly("hasSelection", &S::HasSelection)
        .Method("IsInteractable", &S::IsInteractable)
        .Method("Select", &S::Select)
        .Method("OnPointerDown", EventHandler(&S::OnPointerDown))
        .Method("OnPointerUp", EventHandler(&S::OnPointerUp))
        .Method("OnPointerEnter", EventHandler(&S::OnPointerEnter))
        .Method("OnPointerExit", EventHandler(&S::OnPointerExit))
        .Method("OnSelect", EventHandler(&S::OnSelect))
        .Method("OnDeselect", EventHandler(&S::OnDeselect));
    auto& classes = script::LuaRuntime::From(L).Classes();
    // Animation, 3, is the limit the transition setter uses, so a new entry here needs that limit
    // raised.
    classes.RegisterEnum("Selectable.Transition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});
    // Gives names to the integers that currentSelectionState returns.
    classes.RegisterEnum("Selectable.SelectionState",
                         {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}});
}

}  // namespace host::bind
