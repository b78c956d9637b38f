/*
 * Binds the snapping scroller so scripts can tune its fields, follow its events and move it.
 * Tuning values are mostly plain fields, while position and data count go through the engine's
 * accessors. Enums cross as integers: getters cast them out, setters convert them through ToEnum
 * with the highest allowed value and a name.
 */
#include "engine/ui/ScrollPositionController.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The snapping scroller under the carousel: a position in items, dragged, flung and snapped to
// the nearest item. onUpdatePosition (float) fires as the position moves, onItemSelected (int)
// when a snap settles.
void ScrollPositionController(lua_State* L) {
    using S = engine::ScrollPositionController;
    // One converter serves snapEase, ScrollTo and Evaluate, so they share the same limit: 3, the
    // last entry of the Ease table below. The lambdas capture it by copy because they are called
    // after this function has returned, when a reference to the local would dangle.
    auto ease = [](int e) { return ToEnum<S::Ease>(e, 3, "ScrollPositionController.Ease"); };
    script::ClassBuilder<S, engine::UIBehaviour>(L, "ScrollPositionController")
        // reflection-table field
        .Property("viewport", &S::viewport, &S::viewport)
        .Property("scrollDirection", [](const S& s) { return static_cast<int>(s.scrollDirection); },
                  [](S& s, int d) { s.scrollDirection = ToEnum<S::ScrollDirection>(d, 1, "ScrollPositionController.ScrollDirection"); })
        .Property("movementType", [](const S& s) { return static_cast<int>(s.movementType); },
                  [](S& s, int m) { s.movementType = ToEnum<S::MovementType>(m, 2, "ScrollPositionController.MovementType"); })
        .Property("elasticity", &S::elasticity, &S::elasticity)
        .Property("scrollSensitivity", &S::scrollSensitivity, &S::scrollSensitivity)
        .Property("inertia", &S::inertia, &S::inertia)
        .Property("decelerationRate", &S::decelerationRate, &S::decelerationRate)
        .Property("snapEnable", &S::snapEnable, &S::snapEnable)
        .Property("snapVelocityThreshold", &S::snapVelocityThreshold, &S::snapVelocityThreshold)
        .Property("snapDuration", &S::snapDuration, &S::snapDuration)
        .Property("snapEase", [](const S& s) { return static_cast<int>(s.snapEase); },
                  [ease](S& s, int e) { s.snapEase = ease(e); })
        .Property("loop", &S::loop, &S::loop)
        // events and state
        .ReadOnly("onUpdatePosition", [](S& s) { return ScriptEvent(s, s.onUpdatePosition); })
        .ReadOnly("onItemSelected", [](S& s) { return ScriptEvent(s, s.onItemSelected); })
        .Property("position", &S::GetPosition, &S::SetPosition)
        .Property("dataCount", &S::GetDataCount, &S::SetDataCount)
        .ReadOnly("isDragging", &S::IsDragging)
        .ReadOnly("isAnimating", &S::IsAnimating)
        .ReadOnly("velocity", &S::GetVelocity)
        .Method("ScrollTo", [ease](S& s, int index, float duration, std::optional<int> e) {
            // Without an easing argument, OutCubic is cast to its integer and goes through the
            // same conversion as a script's number, so ScrollTo(5, 0.3) eases the same way as
            // passing Ease.OutCubic.
            s.ScrollTo(index, duration, ease(e.value_or(static_cast<int>(S::Ease::OutCubic))));
        })
        .Method("JumpTo", &S::JumpTo)
        .Method("IndexAt", &S::IndexAt)
        .Static("Evaluate", [ease](int e, float t) { return S::Evaluate(ease(e), t); });
    auto& classes = script::LuaRuntime::From(L).Classes();
    // The last value in each of these tables must equal the limit given to ToEnum above: 1 here, 2
    // for MovementType and 3 for Ease. Adding an entry means raising its limit too.
    classes.RegisterEnum("ScrollPositionController.ScrollDirection", {{"Horizontal", 0}, {"Vertical", 1}});
    classes.RegisterEnum("ScrollPositionController.MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
    classes.RegisterEnum("ScrollPositionController.Ease", {{"Linear", 0}, {"OutCubic", 1}, {"InOutCubic", 2}, {"OutBack", 3}});
    Addable<S>();
}

}  // namespace host::bind
