/*
 * Edits a UTF-8 string at its end while the field is focused. Typed characters pass through
 * _Accepts, and edits go through _SetText, which enforces line type and length, refreshes the
 * label and reports changes. Selection, clicks and submit events start editing through
 * ActivateInputField; _EndEdit is the one place that ends it and raises the closing events. The
 * _focused flag gates typing, deleting and ending.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/TextMetrics.h"

namespace engine {
namespace {

// Length in bytes of the UTF-8 sequence starting with c (1 for stray bytes).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    // F0 to F7 were handled above, so a byte from F0 up here is F8 or higher, which starts no
    // sequence.
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

char32_t Decode(std::string_view s, std::size_t i, std::size_t len) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (len == 1) return c;
    // The mask strips the length bits from the lead byte: C3 A9 keeps 3, then becomes 0xE9. The
    // caller must ensure that len bytes exist from i.
    char32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// The longest prefix of text that fits in `limit` UTF-16 code units (0 = no limit).
std::string Truncate(const std::string& text, int limit) {
    if (limit <= 0) return text;
    int units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t len = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        // Four-byte sequences need a surrogate pair, so with limit 3 only the first of two such
        // characters fits.
        int u = len == 4 ? 2 : 1;
        if (units + u > limit) break;
        units += u;
        i += len;
    }
    return text.substr(0, i);
}

}  // namespace

void InputField::SetCharacterLimit(int limit) {
    _characterLimit = limit < 0 ? 0 : limit;
    _SetText(_text, true);
}

// The value is cleaned and truncated before the comparison, so input that ends up equal to the
// current text raises no event. Text and label are updated first, so listeners see the new state.
void InputField::_SetText(std::string value, bool notify) {
    if (lineType == LineType::SingleLine) {
        std::erase(value, '\n');
        std::erase(value, '\r');
    }
    value = Truncate(value, _characterLimit);
    if (value == _text) {
        _UpdateLabel();
        return;
    }
    _text = std::move(value);
    _UpdateLabel();
    if (notify) {
        // A separate copy keeps the event's argument intact if a listener sets the text again.
        std::string copy = _text;
        onValueChanged.Invoke(copy);
    }
}

// Here current includes the characters already accepted from the same input, so typing 1.2.3 into
// an empty decimal field leaves 1.23. The ASCII test comes before the character-class calls, which
// are undefined for large values.
bool InputField::_Accepts(char32_t c, const std::string& current) const {
    auto ascii = [c] { return c < 0x80; };
    auto digit = [&] { return ascii() && std::isdigit(static_cast<int>(c)); };
    auto alpha = [&] { return ascii() && std::isalpha(static_cast<int>(c)); };
    switch (contentType) {
        case ContentType::IntegerNumber: return digit() || (c == '-' && current.empty());
        case ContentType::DecimalNumber:
            return digit() || (c == '-' && current.empty()) || (c == '.' && current.find('.') == std::string::npos);
        case ContentType::Pin: return digit();
        case ContentType::Alphanumeric: return digit() || alpha();
        case ContentType::Name: return !ascii() || alpha() || c == ' ' || c == '\'';
        case ContentType::EmailAddress:
            return digit() || alpha() || (ascii() && std::string_view("!#$%&'*+-/=?^_`{|}~@.").find(static_cast<char>(c)) != std::string_view::npos);
        default: return c != '\n' || lineType == LineType::MultiLineNewline;
    }
}

void InputField::TypeText(std::string_view typed) {
    if (!_focused || readOnly) return;
    std::string next = _text;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t len = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
        if (_Accepts(Decode(typed, i, len), next)) next.append(typed.substr(i, len));
        i += len;
    }
    _SetText(std::move(next), true);
}

// Steps back over UTF-8 continuation bytes to the lead byte, so a multi-byte character is removed
// whole. The empty check protects the subtraction from wrapping.
void InputField::Backspace() {
    if (!_focused || readOnly || _text.empty()) return;
    std::size_t i = _text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(_text[i]) & 0xC0) == 0x80) --i;
    _SetText(_text.substr(0, i), true);
}

void InputField::_UpdateLabel() {
    if (Text* label = textComponent.Get()) {
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            label->SetText(contentType == ContentType::Password
                               ? std::string(static_cast<std::size_t>(TextMetrics::Utf16Length(_text)), asteriskChar)
                               : _text);
        else
            label->SetText(_text);
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(_text.empty());
}

void InputField::ActivateInputField() {
    if (_focused || !IsActive() || !IsInteractable()) return;
    // Set before selecting, so that if the selection calls back into OnSelect, the nested
    // activation returns at once.
    _focused = true;
    if (EventSystem* es = EventSystem::current();
        es && !es->IsSelectionInProgress() && es->GetCurrentSelectedGameObject() != GetGameObject())
        es->SetSelectedGameObject(GetGameObject());
}

void InputField::_EndEdit(bool submitted) {
    if (!_focused) return;
    // Cleared before the events, so a listener that deactivates the field does not end the edit
    // twice.
    _focused = false;
    std::string copy = _text;
    if (submitted) onSubmit.Invoke(copy);
    onEndEdit.Invoke(copy);
}

void InputField::DeactivateInputField() { _EndEdit(false); }

// An unfocused field is activated first because _EndEdit ignores it otherwise; if activation is
// refused, no events are raised.
void InputField::Submit() {
    if (!_focused) ActivateInputField();
    _EndEdit(true);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData&) {
    if (!_focused) return;
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::MultiLineNewline) TypeText("\n");
        else Submit();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Escape)) DeactivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!_focused) ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Applies the line and length rules to text set before enabling, without reporting a change.
    _SetText(_text, false);
    _UpdateLabel();
}

void InputField::OnDisable() {
    // Editing ends before the base class is disabled, so onEndEdit still fires for an edit in
    // progress.
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine
