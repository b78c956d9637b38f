/*
 * Keeps the option list, the chosen index and the caption in step: each method here that changes
 * the list or the index ends in RefreshShownValue. Code that edits the public options vector
 * directly must call it itself.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/PointerEventData.h"

namespace engine {

void Dropdown::_Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -4 becomes 0. The empty list is handled apart because
    // std::clamp needs an upper bound that is not below the lower.
    int clamped = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (clamped == _value) {
        RefreshShownValue();
        return;
    }
    _value = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(_value);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // Clamped for display only; _value itself is not changed here.
    const DropdownOption* o = options.empty() ? nullptr : &options[static_cast<std::size_t>(std::clamp(_value, 0, static_cast<int>(options.size()) - 1))];
    if (Text* t = captionText.Get()) t->SetText(o ? o->text : std::string());
    if (Image* i = captionImage.Get()) {
        i->SetSprite(o ? o->image : nullptr);
        i->SetEnabled(o && o->image);
    }
}

void Dropdown::Show() {
    if (IsActive() && IsInteractable()) _expanded = true;
}

void Dropdown::Hide() { _expanded = false; }

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (_expanded) Hide();
    else Show();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

}  // namespace engine
