/*
 * Binds the slider on top of Selectable: its value in both plain and normalized form, its range, a
 * change event and the pointer handlers. These values go through engine accessors instead of raw
 * fields.
 */
#include "engine/ui/Slider.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Slider(lua_State* L) {
    using S = engine::Slider;
    // Direction is read from the field but written through SetDirection, so a change from a script
    // takes the engine's own path.
    script::ClassBuilder<S, engine::Selectable>(L, "Slider")
        .Property("value", &S::GetValue, &S::SetValue)
        .Property("normalizedValue", &S::GetNormalizedValue, &S::SetNormalizedValue)
        .Property("minValue", &S::GetMinValue, &S::SetMinValue)
        .Property("maxValue", &S::GetMaxValue, &S::SetMaxValue)
        .Property("wholeNumbers", &S::GetWholeNumbers, &S::SetWholeNumbers)
        .Property("direction", [](const S& s) { return s.direction; }, &S::SetDirection)
        .ReadOnly("onValueChanged", [](S& s) { return ScriptEvent(s, s.onValueChanged); })
        .Method("SetValueWithoutNotify", &S::SetValueWithoutNotify)
        .Method("OnPointerDown", EventHandler(&S::OnPointerDown))
        .Method("OnDrag", EventHandler(&S::OnDrag))
        .Method("OnInitializePotentialDrag", EventHandler(&S::OnInitializePotentialDrag));
    Addable<engine::Slider>();
    auto& enums = script::LuaRuntime::From(L).Classes();
    // Names for the numbers the direction property uses.
    enums.RegisterEnum("Slider.Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
}

}  // namespace host::bind
