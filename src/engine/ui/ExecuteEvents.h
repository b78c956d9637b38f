#pragma once
// ExecuteEvents: dispatch of one UI event to handler components.
//
//   Execute(go, data, &IPointerDownHandler::OnPointerDown)  every enabled handler on go;
//   ExecuteHierarchy(go, data, fn)   the first object from go upwards with a handler;
//   GetEventHandler<H>(go)           that object, without calling anything.
// Handlers run on a snapshot of the component list (a handler may add or remove components);
// an exception escaping a handler is logged and the others still run.
// Threading: main thread only.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class ExecuteEvents {
public:
    // True when some handler on `target` took the event.
    template <class H, class D, class P>
    static bool Execute(GameObject* target, D& data, void (H::*fn)(P&)) {
        if (!target || !target->IsAlive()) return false;
        std::vector<ObjectRef<Component>> snapshot;
        for (Component* c : target->Components())
            if (dynamic_cast<H*>(c)) snapshot.emplace_back(c);
        bool handled = false;
        for (const auto& ref : snapshot) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled()) continue;
            H* h = dynamic_cast<H*>(c);
            handled = true;
            Guarded([&] { (h->*fn)(data); });
        }
        return handled;
    }

    // The object that handled the event, or null.
    template <class H, class D, class P>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(P&)) {
        GameObject* target = GetEventHandler<H>(root);
        if (!target) return nullptr;
        Execute(target, data, fn);
        return target;
    }

    // The first object from `root` upwards with an enabled H component, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root && root->IsAlive() ? root->GetTransform() : nullptr; t; t = t->GetParent())
            if (CanHandleEvent<H>(t->GetGameObject())) return t->GetGameObject();
        return nullptr;
    }

    template <class H>
    static bool CanHandleEvent(const GameObject* go) {
        if (!go) return false;
        for (Component* c : go->Components())
            if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) return true;
        return false;
    }
};

}  // namespace engine
