#pragma once
// ToggleEvent: shows and hides objects with the toggle on the same object. Value v: `target`
// is active exactly when v, `uncheckTarget` exactly when not v, every `checkTargets` object
// exactly when v; an object whose own active flag already matches is left alone (no
// OnEnable/OnDisable for it). Applied on creation and at every change of the toggle's value.
// Ownership: owned by its GameObject; the objects are handles. Threading: main thread only.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIBehaviour.h"

namespace host {

class ToggleEvent : public engine::UIBehaviour {
public:
    // Serialized.
    engine::ObjectRef<engine::GameObject> target;
    engine::ObjectRef<engine::GameObject> uncheckTarget;
    std::vector<engine::ObjectRef<engine::GameObject>> checkTargets;

    engine::ObjectRef<engine::Toggle> toggle;

    ToggleEvent() = default;
    const char* TypeName() const override { return "ToggleEvent"; }

    void Apply(bool isOn);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::ListenerId _listener = 0;
};

}  // namespace host
