/*
 * Binds the scroll view so scripts can configure it, read or set how far it is scrolled, and
 * listen for changes. Layout and motion settings are bound as plain fields, whereas velocity and
 * the normalized positions go through accessors on the engine class. The drag and scroll handlers
 * are exposed as well, so a script that receives an event can pass it on to the view.
 */
#include "engine/ui/ScrollRect.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void ScrollRect(lua_State* L) {
    using S = engine::ScrollRect;
    script::ClassRegistry& reg = script::LuaRuntime::From(L).Classes();
    // The movementType field is bound directly, so turning it into a number and back is left to
    // the builder, unlike in ScrollPositionController, where the setter converts it by hand.
    script::ClassBuilder<S, engine::UIBehaviour>(L, "ScrollRect")
        .Property("content", &S::content, &S::content)
        .Property("viewport", &S::viewport, &S::viewport)
        .Property("horizontal", &S::horizontal, &S::horizontal)
        .Property("vertical", &S::vertical, &S::vertical)
        .Property("movementType", &S::movementType, &S::movementType)
        .Property("elasticity", &S::elasticity, &S::elasticity)
        .Property("inertia", &S::inertia, &S::inertia)
        .Property("decelerationRate", &S::decelerationRate, &S::decelerationRate)
        .Property("scrollSensitivity", &S::scrollSensitivity, &S::scrollSensitivity)
        .Property("horizontalScrollbar", &S::horizontalScrollbar, &S::horizontalScrollbar)
        .Property("verticalScrollbar", &S::verticalScrollbar, &S::verticalScrollbar)
        .Property("velocity", &S::GetVelocity, &S::SetVelocity)
        .Property("normalizedPosition", &S::GetNormalizedPosition,
                  [](S& s, engine::Vector2 v) { s.SetNormalizedPosition(v); })
        .Property("horizontalNormalizedPosition", &S::GetHorizontalNormalizedPosition,
                  &S::SetHorizontalNormalizedPosition)
        .Property("verticalNormalizedPosition", &S::GetVerticalNormalizedPosition, &S::SetVerticalNormalizedPosition)
        .ReadOnly("onValueChanged", [](S& s) { return ScriptEvent(s, s.onValueChanged); })
        .Method("StopMovement", &S::StopMovement)
        .ReadOnly("isDragging", &S::IsDragging)
        .Method("OnInitializePotentialDrag", EventHandler(&S::OnInitializePotentialDrag))
        .Method("OnBeginDrag", EventHandler(&S::OnBeginDrag))
        .Method("OnDrag", EventHandler(&S::OnDrag))
        .Method("OnEndDrag", EventHandler(&S::OnEndDrag))
        .Method("OnScroll", EventHandler(&S::OnScroll));
    // Scripts see these names with the dotted class prefix, which keeps this MovementType apart
    // from the one registered for ScrollPositionController even though the entries match.
    reg.RegisterEnum("ScrollRect.MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    Addable<engine::ScrollRect>();
    reg.RegisterEnum("ScrollRect.ScrollbarVisibility",
                     {{"Permanent", 0}, {"AutoHide", 1}, {"AutoHideAndExpandViewport", 2}});
}

}  // namespace host::bind
