#pragma once
// ToggleGroup: at most one of its toggles is on. Toggles join it through Toggle::SetGroup (or
// their serialized group) while enabled. With allowSwitchOff false, one toggle stays on once
// any was on.
// Ownership: holds handles to its toggles. Threading: main thread only.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

class ToggleGroup final : public UIBehaviour {
public:
    // Serialized.
    bool allowSwitchOff = false;

    ToggleGroup() = default;
    const char* TypeName() const override { return "ToggleGroup"; }

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Switches every other toggle off (with notification).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    std::vector<Toggle*> Toggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    std::vector<ObjectRef<Toggle>> _toggles;
};

}  // namespace engine
