/*
 * Exposes the engine's dropdown to Lua as a class derived from Selectable. Writing value goes
 * through SetValue, option texts are read by index and added as a list of strings, and
 * onValueChanged is wrapped as a script event built from the dropdown and its own event.
 */
#include "engine/ui/Dropdown.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Dropdown(lua_State* L) {
    using D = engine::Dropdown;
    script::ClassBuilder<D, engine::Selectable>(L, "Dropdown")
        .Property("value", &D::GetValue, &D::SetValue)
        .ReadOnly("optionCount", [](const D& d) { return static_cast<int>(d.options.size()); })
        .ReadOnly("onValueChanged", [](D& d) { return ScriptEvent(d, d.onValueChanged); })
        .Method("GetOptionText", [](const D& d, int i) {
            // Indices start at 0: with three options 0 to 2 are valid, while -1 and 3 throw here,
            // before the unchecked vector access.
            if (i < 0 || i >= static_cast<int>(d.options.size())) throw std::out_of_range("no option " + std::to_string(i));
            return d.options[static_cast<std::size_t>(i)].text;
        })
        .Method("AddOptions", [](D& d, std::vector<std::string> texts) { d.AddOptions(texts); })
        .Method("ClearOptions", &D::ClearOptions)
        .Method("RefreshShownValue", &D::RefreshShownValue)
        .Method("SetValueWithoutNotify", &D::SetValueWithoutNotify)
        .Method("Show", &D::Show)
        .Method("Hide", &D::Hide)
        .ReadOnly("isExpanded", &D::IsExpanded)
        .Method("OnPointerClick", EventHandler(&D::OnPointerClick));
    Addable<engine::Dropdown>();
}

}  // namespace host::bind
