#pragma once
// BaseEventData: what every UI event handler receives: the event system that sent it, the
// selected object at the time, and a "used" mark a handler can set.
// Ownership: the event system owns the event data it sends; handlers must not keep pointers
// past the call (copy the values they need). Threading: main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace engine {

class EventSystem;

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    virtual ~BaseEventData() = default;
    virtual const char* TypeName() const { return "BaseEventData"; }

    EventSystem* eventSystem;
    ObjectRef<GameObject> selectedObject;

    bool IsUsed() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    bool _used = false;
};

}  // namespace engine
