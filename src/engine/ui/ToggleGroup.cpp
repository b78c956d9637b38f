/*
 * Keeps handles to its toggles and makes them exclusive: a toggle that turns on calls
 * NotifyToggleOn, which clears the others by direct write, while Toggle::_Set reads ActiveToggles
 * to decide whether a switch-off is refused.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::RegisterToggle(Toggle* t) {
    ObjectRef<Toggle> ref(t);
    if (std::find(_toggles.begin(), _toggles.end(), ref) == _toggles.end()) _toggles.push_back(ref);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    ObjectRef<Toggle> ref(t);
    // Handles whose toggle no longer resolves are dropped in the same pass.
    std::erase_if(_toggles, [&](const ObjectRef<Toggle>& r) { return r == ref || !r.Get(); });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : _toggles)
        if (Toggle* t = r.Get()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    // Toggles() returns a separate vector, so a callback that registers or unregisters a toggle
    // does not disturb this loop.
    for (Toggle* t : Toggles()) {
        if (t == on || !t->GetIsOn()) continue;
        // Direct write: the group itself is what turns them off, so the refusal rule of
        // Toggle::_Set does not apply.
        t->_isOn = false;
        t->_PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->GetIsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this, _Set would refuse to switch off the last toggle that is on; the old setting
    // returns after the loop.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) {
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

}  // namespace engine
