/*
 * Holds an on/off value and routes clicks, submits and setter calls through _Set, which checks the
 * group's refusal rule, stores the value, lets the group switch the others off, fades the graphic
 * and finally raises the event. Enabling and disabling join and leave the group, while ToggleGroup
 * writes _isOn directly and so bypasses _Set.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = group;
    if (group && IsActive()) group->RegisterToggle(this);
    if (group && _isOn && IsActive()) group->NotifyToggleOn(this);
}

void Toggle::_Set(bool on, bool notify) {
    if (on == _isOn) return;
    ToggleGroup* g = _group.Get();
    if (g && g->IsActive() && IsActive()) {
        if (!on && !g->allowSwitchOff) {
            bool othersOn = false;
            // ActiveToggles still includes this toggle, since _isOn is not yet changed. With only
            // this one on, the list is {this}, othersOn stays false and the switch-off is refused.
            for (Toggle* t : g->ActiveToggles()) othersOn = othersOn || t != this;
            if (!othersOn) return;  // the group keeps one toggle on
        }
    }
    // Stored before the group is told, so callbacks of the toggles being switched off already see
    // this one on.
    _isOn = on;
    if (on && g && g->IsActive() && IsActive()) g->NotifyToggleOn(this, notify);
    _PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::_PlayEffect(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

bool Toggle::Press() {
    if (!IsActive() || !IsInteractable()) return false;
    SetIsOn(!_isOn);
    return true;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Toggle::OnSubmit(BaseEventData&) { Press(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) {
        g->RegisterToggle(this);
        if (_isOn && g->IsActive()) g->NotifyToggleOn(this);
    }
    _PlayEffect(true);
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

}  // namespace engine
