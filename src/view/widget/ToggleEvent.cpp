/*
 * Mirrors a toggle's value onto the active flags of other objects. Awake finds the toggle,
 * subscribes and applies the current value; after that the listener drives Apply.
 */
#include "view/widget/ToggleEvent.h"

#include "engine/platform/Log.h"

namespace host {
namespace {

void SetActiveIfDifferent(engine::GameObject* go, bool active) {
    if (go && go->IsActiveSelf() != active) go->SetActive(active);
}

}  // namespace

void ToggleEvent::Awake() {
    toggle = GetGameObject()->GetComponent<engine::Toggle>();
    engine::Toggle* t = toggle.Get();
    if (!t) {
        // Without a toggle nothing is subscribed and the objects keep their state.
        engine::Log::Error(GetName() + ": ToggleEvent needs a Toggle on the same object");
        return;
    }
    engine::ObjectRef<ToggleEvent> self(this);
    _listener = t->onValueChanged.AddListener([self](bool on) {
        if (ToggleEvent* e = self.Get()) e->Apply(on);
    });
    // The listener hears only later changes, so the starting value is applied by hand.
    Apply(t->GetIsOn());
}

void ToggleEvent::OnDestroy() {
    if (engine::Toggle* t = toggle.Get(); t && _listener) t->onValueChanged.RemoveListener(_listener);
}

void ToggleEvent::Apply(bool isOn) {
    SetActiveIfDifferent(target.Get(), isOn);
    SetActiveIfDifferent(uncheckTarget.Get(), !isOn);
    for (const auto& go : checkTargets) SetActiveIfDifferent(go.Get(), isOn);
}

}  // namespace host
