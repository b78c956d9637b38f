/*
 * Exposes pointer event data to scripts as a read-only view over PointerEventDataCopy, on top of
 * what the base event data class offers. Each getter goes through Pointer() to the wrapped engine
 * data, and object references are resolved from their handles at the moment of reading. Scripts
 * can also construct one to pass to a control's handlers.
 */
#include "engine/ui/EventSystem.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"

namespace host::bind {

void PointerEventData(lua_State* L) {
    using P = PointerEventDataCopy;
    // PointerEventData(EventSystem.current): fresh event data, for calling a control's handlers.
    script::ClassBuilder<P, BaseEventDataCopy>(L, "PointerEventData")
        .Constructor([](engine::EventSystem* system) {
            // The engine data is a temporary that ends with this statement, so the new object is
            // built from it and handed over by unique_ptr.
            return std::make_unique<P>(engine::PointerEventData(system));
        })
        .ReadOnly("pointerId", [](const P& p) { return p.Pointer().pointerId; })
        .ReadOnly("position", [](const P& p) { return p.Pointer().position; })
        .ReadOnly("delta", [](const P& p) { return p.Pointer().delta; })
        .ReadOnly("pressPosition", [](const P& p) { return p.Pointer().pressPosition; })
        .ReadOnly("scrollDelta", [](const P& p) { return p.Pointer().scrollDelta; })
        .ReadOnly("button", [](const P& p) { return static_cast<int>(p.Pointer().button); })
        .ReadOnly("clickCount", [](const P& p) { return p.Pointer().clickCount; })
        .ReadOnly("clickTime", [](const P& p) { return p.Pointer().clickTime; })
        .ReadOnly("dragging", [](const P& p) { return p.Pointer().dragging; })
        .ReadOnly("eligibleForClick", [](const P& p) { return p.Pointer().eligibleForClick; })
        .ReadOnly("pointerEnter", [](const P& p) { return p.Pointer().pointerEnter.Get(); })
        .ReadOnly("pointerPress", [](const P& p) { return p.Pointer().pointerPress.Get(); })
        .ReadOnly("rawPointerPress", [](const P& p) { return p.Pointer().rawPointerPress.Get(); })
        .ReadOnly("lastPress", [](const P& p) { return p.Pointer().lastPress.Get(); })
        .ReadOnly("pointerDrag", [](const P& p) { return p.Pointer().pointerDrag.Get(); })
        .Method("IsPointerMoving", [](const P& p) { return p.Pointer().IsPointerMoving(); })
        .Method("IsScrolling", [](const P& p) { return p.Pointer().IsScrolling(); });
    script::ClassRegistry& reg = script::LuaRuntime::From(L).Classes();
    // The button property returns a plain integer, so scripts compare it with these numbers: a
    // value of 1 equals PointerEventData.InputButton.Right. They must match the engine's button
    // enum, which is cast without a check.
    reg.RegisterEnum("PointerEventData.InputButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
}

}  // namespace host::bind
