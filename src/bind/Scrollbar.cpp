/*
 * Binds the scrollbar on top of Selectable, adding its value, handle size, steps and direction, a
 * change event and the drag handlers. Value, size and steps go through engine accessors; direction
 * is a plain field.
 */
#include "engine/ui/Scrollbar.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Scrollbar(lua_State* L) {
    using S = engine::Scrollbar;
    script::ClassBuilder<S, engine::Selectable>(L, "Scrollbar")
        .Property("value", &S::GetValue, &S::SetValue)
        .Property("size", &S::GetSize, &S::SetSize)
        .Property("numberOfSteps", &S::GetNumberOfSteps, &S::SetNumberOfSteps)
        .Property("direction", &S::direction, &S::direction)
        .ReadOnly("onValueChanged", [](S& s) { return ScriptEvent(s, s.onValueChanged); })
        .Method("SetValueWithoutNotify", &S::SetValueWithoutNotify)
        .Method("OnBeginDrag", EventHandler(&S::OnBeginDrag))
        .Method("OnDrag", EventHandler(&S::OnDrag))
        .Method("OnInitializePotentialDrag", EventHandler(&S::OnInitializePotentialDrag));
    Addable<engine::Scrollbar>();
    auto& enums = script::LuaRuntime::From(L).Classes();
    // Scripts use these numbers for the direction property; Slider.Direction is registered
    // separately with the same names and values.
    enums.RegisterEnum("Scrollbar.Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}

}  // namespace host::bind
