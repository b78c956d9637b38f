/*
 * Exposes the engine's text input field to Lua: its text and settings, its focus, its events and
 * the handlers that drive it. Scripts can set the text with or without notification, and can
 * imitate typing through TypeText and Backspace. The events are wrapped together with the field
 * that owns them.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Text.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void InputField(lua_State* L) {
    using I = engine::InputField;
    // The text and characterLimit properties go through setters, whereas contentType, lineType and
    // readOnly write the fields directly, so no other code runs on their assignment. The
    // textComponent member is a wrapper: reading unwraps it with Get, and writing assigns the
    // given pointer to it.
    script::ClassBuilder<I, engine::Selectable>(L, "InputField")
        .Property("text", &I::GetTextValue, &I::SetText)
        .Property("characterLimit", &I::GetCharacterLimit, &I::SetCharacterLimit)
        .Property("contentType", &I::contentType, &I::contentType)
        .Property("lineType", &I::lineType, &I::lineType)
        .Property("readOnly", &I::readOnly, &I::readOnly)
        .Property("textComponent", [](const I& i) { return i.textComponent.Get(); },
                  [](I& i, engine::Text* t) { i.textComponent = t; })
        .ReadOnly("isFocused", &I::IsFocused)
        .ReadOnly("onValueChanged", [](I& i) { return ScriptEvent(i, i.onValueChanged); })
        .ReadOnly("onEndEdit", [](I& i) { return ScriptEvent(i, i.onEndEdit); })
        .ReadOnly("onSubmit", [](I& i) { return ScriptEvent(i, i.onSubmit); })
        .Method("SetTextWithoutNotify", &I::SetTextWithoutNotify)
        .Method("ActivateInputField", &I::ActivateInputField)
        .Method("DeactivateInputField", &I::DeactivateInputField)
        // Typing while focused, as the keyboard does.
        .Method("TypeText", [](I& i, const std::string& typed) { i.TypeText(typed); })
        .Method("Backspace", &I::Backspace)
        .Method("OnSelect", EventHandler(&I::OnSelect))
        .Method("OnDeselect", EventHandler(&I::OnDeselect))
        .Method("OnPointerClick", EventHandler(&I::OnPointerClick))
        .Method("OnUpdateSelected", EventHandler(&I::OnUpdateSelected))
        .Method("OnSubmit", EventHandler(&I::OnSubmit));
    Addable<engine::InputField>();
    auto& enums = script::LuaRuntime::From(L).Classes();
    // These numbers must equal the enumerators behind the contentType property; Password, for
    // example, is 7.
    enums.RegisterEnum("InputField.ContentType",
                       {{"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2}, {"DecimalNumber", 3},
                        {"Alphanumeric", 4}, {"Name", 5}, {"EmailAddress", 6}, {"Password", 7}, {"Pin", 8},
                        {"Custom", 9}});
    // The same holds for lineType: a script that picks MultiLineNewline writes 2.
    enums.RegisterEnum("InputField.LineType", {{"SingleLine", 0}, {"MultiLineSubmit", 1}, {"MultiLineNewline", 2}});
}

}  // namespace host::bind
