#pragma once
// InputField: an editable single- or multi-line text.
//
// Focus: the field is focused while it is the selected object of the event system (a click
// selects it) or after ActivateInputField. Editing ends, and onEndEdit(text) fires once, on
// Submit (Return in a single-line field, or the test call) and when focus is lost (another
// object selected, DeactivateInputField, disable), also when the text is empty.
// Text: SetText applies characterLimit (in UTF-16 code units; 0 = none) and fires
// onValueChanged when the text changes. Typing while focused (TypeText, or Backspace from the
// engine's Input) checks characters against contentType and respects readOnly.
// The text component shows the text (masked for passwords); the placeholder shows while empty.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler, public ISubmitHandler {
public:
    enum class ContentType {
        Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
        Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    // Serialized.
    ObjectRef<Text> textComponent;
    ObjectRef<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    char asteriskChar = '*';
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    InputField() = default;
    const char* TypeName() const override { return "InputField"; }

    const std::string& GetText() const { return _text; }
    std::string GetTextValue() const { return _text; }
    void SetText(std::string value) { _SetText(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { _SetText(std::move(value), false); }
    int GetCharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    // Ends editing (onEndEdit) when focused.
    void DeactivateInputField();
    // The user pressed Return: focuses first when needed, then ends editing (onSubmit and
    // onEndEdit).
    void Submit();
    // Test alias of DeactivateInputField.
    void Deactivate() { DeactivateInputField(); }
    // Types characters at the end, as a keyboard would, while focused and not read-only.
    void TypeText(std::string_view typed);
    void Backspace();

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiTypes;
    void _SetText(std::string value, bool notify);
    bool _Accepts(char32_t c, const std::string& current) const;
    void _UpdateLabel();
    void _EndEdit(bool submitted);

    std::string _text;
    int _characterLimit = 0;
    bool _focused = false;
};

}  // namespace engine
