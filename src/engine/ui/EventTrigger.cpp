/*
 * Forwards each UI event to the listeners registered for its type. The handler methods differ only
 * in the type they pass to Fire, which hands listeners a pointer to the same event object, so
 * changes they make are visible to the sender.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/ui/PointerEventData.h"

namespace engine {

ListenerId EventTrigger::AddTrigger(EventTriggerType type, std::function<void(BaseEventData*)> fn) {
    // Listeners of one type share the first matching entry. Ids are numbered per entry: the first
    // PointerDown and the first PointerUp listener both get 1, so removal needs the type's own
    // callback as well as the id.
    for (auto& e : triggers)
        if (e.eventID == type) return e.callback.AddListener(std::move(fn));
    triggers.push_back(Entry{type, {}});
    return triggers.back().callback.AddListener(std::move(fn));
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& e) {
    // By index: a callback may add entries.
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(&e);
}

// For the pointer methods, the BaseEventData passed on is really a PointerEventData.
void EventTrigger::OnPointerEnter(PointerEventData& e) { Fire(EventTriggerType::PointerEnter, e); }
void EventTrigger::OnPointerExit(PointerEventData& e) { Fire(EventTriggerType::PointerExit, e); }
void EventTrigger::OnPointerDown(PointerEventData& e) { Fire(EventTriggerType::PointerDown, e); }
void EventTrigger::OnPointerUp(PointerEventData& e) { Fire(EventTriggerType::PointerUp, e); }
void EventTrigger::OnPointerClick(PointerEventData& e) { Fire(EventTriggerType::PointerClick, e); }
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) { Fire(EventTriggerType::InitializePotentialDrag, e); }
void EventTrigger::OnBeginDrag(PointerEventData& e) { Fire(EventTriggerType::BeginDrag, e); }
void EventTrigger::OnDrag(PointerEventData& e) { Fire(EventTriggerType::Drag, e); }
void EventTrigger::OnEndDrag(PointerEventData& e) { Fire(EventTriggerType::EndDrag, e); }
void EventTrigger::OnDrop(PointerEventData& e) { Fire(EventTriggerType::Drop, e); }
void EventTrigger::OnScroll(PointerEventData& e) { Fire(EventTriggerType::Scroll, e); }
// From here on the handlers receive plain BaseEventData, so listeners must not assume pointer
// fields.
void EventTrigger::OnUpdateSelected(BaseEventData& e) { Fire(EventTriggerType::UpdateSelected, e); }
void EventTrigger::OnSelect(BaseEventData& e) { Fire(EventTriggerType::Select, e); }
void EventTrigger::OnDeselect(BaseEventData& e) { Fire(EventTriggerType::Deselect, e); }
void EventTrigger::OnSubmit(BaseEventData& e) { Fire(EventTriggerType::Submit, e); }
void EventTrigger::OnCancel(BaseEventData& e) { Fire(EventTriggerType::Cancel, e); }

}  // namespace engine
