/*
 * Binds the toggle control, its change event and its transition enum. Pointer and submit handlers
 * go through EventHandler, which adapts them for script calls.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Toggle(lua_State* L) {
    using T = engine::Toggle;
    // isOn and group go through setters, but graphic is assigned straight to the field, so no
    // setter code runs when a script changes it.
    script::ClassBuilder<T, engine::Selectable>(L, "Toggle")
        .Property("isOn", &T::GetIsOn, &T::SetIsOn)
        .Property("group", &T::GetGroup, &T::SetGroup)
        .Property("graphic", [](const T& t) { return t.graphic.Get(); }, [](T& t, engine::Graphic* g) { t.graphic = g; })
        .ReadOnly("onValueChanged", [](T& t) { return ScriptEvent(t, t.onValueChanged); })
        .Method("SetIsOnWithoutNotify", &T::SetIsOnWithoutNotify)
        .Method("Press", &T::Press)
        .Method("OnPointerClick", EventHandler(&T::OnPointerClick))
        .Method("OnSubmit", EventHandler(&T::OnSubmit));
    Addable<engine::Toggle>();
    auto& enums = script::LuaRuntime::From(L).Classes();
    enums.RegisterEnum("Toggle.ToggleTransition", {{"None", 0}, {"Fade", 1}});
}

}  // namespace host::bind
