/*
 * Passes pointer events on to the press animation first and the callback second; either may be
 * missing.
 */
#include "view/widget/UpDownEventTrigger.h"

namespace host {

void SetPressState(engine::Animator* animator, int state) {
    if (animator) animator->SetInteger("Go", state);
}

UpDownEventTrigger* UpDownEventTrigger::Get(engine::GameObject& go) {
    // Reusing the existing trigger keeps the callbacks already set on it.
    if (auto* t = go.GetComponent<UpDownEventTrigger>()) return t;
    return go.AddComponent<UpDownEventTrigger>();
}

void UpDownEventTrigger::Start() { animator = GetGameObject()->GetComponent<engine::Animator>(); }

void UpDownEventTrigger::OnPointerDown(engine::PointerEventData& eventData) {
    SetPressState(animator.Get(), 1);
    if (onDown) onDown(&eventData);
}

void UpDownEventTrigger::OnPointerUp(engine::PointerEventData& eventData) {
    SetPressState(animator.Get(), 2);
    if (onUp) onUp(&eventData);
}

// No callback runs here, so a listener that got onDown gets no onUp from disabling.
void UpDownEventTrigger::OnDisable() { SetPressState(animator.Get(), 2); }

}  // namespace host
