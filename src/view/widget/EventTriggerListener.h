#pragma once
// EventTriggerListener: an event trigger that relays ten UI events of its object to callbacks
// a script sets: click, down, enter, exit, up, select, update-selected, begin-drag, drag and
// end-drag, each called (when set) with the event's data. Down and up also drive the press
// animation: the animator's integer "Go" becomes 1 on down and 2 on up, before the callback.
// The animator is the one on the same object, taken before the first frame. The trigger's own
// entries (AddTrigger) keep firing for every event.
// Get(go) gives the component of `go`, adding one when it has none.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "engine/world/anim/Animator.h"

namespace host {

class EventTriggerListener : public engine::EventTrigger {
public:
    using VoidDelegate = std::function<void(engine::BaseEventData*)>;

    VoidDelegate onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect, onBeginDrag, onDrag, onEndDrag;
    engine::ObjectRef<engine::Animator> animator;

    EventTriggerListener() = default;
    const char* TypeName() const override { return "EventTriggerListener"; }

    static EventTriggerListener* Get(engine::GameObject& go);

    void OnPointerClick(engine::PointerEventData& e) override { _Relay(engine::EventTriggerType::PointerClick, onClick, e); }
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override { _Relay(engine::EventTriggerType::PointerEnter, onEnter, e); }
    void OnPointerExit(engine::PointerEventData& e) override { _Relay(engine::EventTriggerType::PointerExit, onExit, e); }
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnSelect(engine::BaseEventData& e) override { _Relay(engine::EventTriggerType::Select, onSelect, e); }
    void OnUpdateSelected(engine::BaseEventData& e) override {
        _Relay(engine::EventTriggerType::UpdateSelected, onUpdateSelect, e);
    }
    void OnBeginDrag(engine::PointerEventData& e) override { _Relay(engine::EventTriggerType::BeginDrag, onBeginDrag, e); }
    void OnDrag(engine::PointerEventData& e) override { _Relay(engine::EventTriggerType::Drag, onDrag, e); }
    void OnEndDrag(engine::PointerEventData& e) override { _Relay(engine::EventTriggerType::EndDrag, onEndDrag, e); }

protected:
    void Start() override;

private:
    void _Relay(engine::EventTriggerType type, const VoidDelegate& callback, engine::BaseEventData& e);
};

}  // namespace host
