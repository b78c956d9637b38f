/*
 * Passes an object's UI events on twice, first to the trigger's own entries through Fire, then to
 * the matching callback if one is set. Press and release update the animator before either.
 */
#include "view/widget/EventTriggerListener.h"

#include "view/widget/UpDownEventTrigger.h"

namespace host {

EventTriggerListener* EventTriggerListener::Get(engine::GameObject& go) {
    // Reusing the existing component keeps callbacks that were set on it earlier.
    if (auto* t = go.GetComponent<EventTriggerListener>()) return t;
    return go.AddComponent<EventTriggerListener>();
}

void EventTriggerListener::Start() { animator = GetGameObject()->GetComponent<engine::Animator>(); }

void EventTriggerListener::_Relay(engine::EventTriggerType type, const VoidDelegate& callback, engine::BaseEventData& e) {
    Fire(type, e);
    if (callback) callback(&e);
}

void EventTriggerListener::OnPointerDown(engine::PointerEventData& e) {
    SetPressState(animator.Get(), 1);
    _Relay(engine::EventTriggerType::PointerDown, onDown, e);
}

void EventTriggerListener::OnPointerUp(engine::PointerEventData& e) {
    SetPressState(animator.Get(), 2);
    _Relay(engine::EventTriggerType::PointerUp, onUp, e);
}

}  // namespace host
