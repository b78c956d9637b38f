#pragma once
// Lifecycle: the engine's bookkeeping of component callbacks. It decides when Awake, OnEnable,
// Start, OnDisable and OnDestroy run, keeps the per-frame call lists (Update, LateUpdate,
// FixedUpdate), runs destruction and frees destroyed objects at the end of the frame.
// Internal to the engine; owned by Engine. Main thread only.
//
// Frame lists hold (component, serial) pairs. A component's serial changes on every enable
// and disable, so an entry whose serial no longer matches is stale and skipped; stale entries
// are compacted away at frame end, before anything is freed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace engine {

class Component;
class GameObject;

class Lifecycle {
public:
    Lifecycle();
    ~Lifecycle();

    // Active in hierarchy, in a scene, and not being destroyed.
    static bool IsLive(const GameObject* g);

    // Brings a component in line with its object's state: Awake (first time) and OnEnable when
    // it should run and does not; nothing otherwise.
    void Activate(Component* c);
    // OnDisable when it runs.
    void Deactivate(Component* c);
    // Activates or deactivates every component of the subtree, pre-order, and ends the tasks of
    // components whose object is no longer live.
    void Refresh(GameObject* root);

    void DestroyGameObject(GameObject* g);
    void DestroyComponent(Component* c);
    void ScheduleDestroy(Object* o, float delaySeconds);

    // Prototype roots (objects in no scene).
    void AddDetached(GameObject* g);
    void RemoveDetached(GameObject* g);
    const std::vector<GameObject*>& DetachedRoots() const { return _detached; }

    // Frame phases.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunFixedUpdates();
    void RunDelayedDestroys();
    void FreePending();
    // Teardown: destroy every detached prototype without callbacks.
    void DropDetached();

private:
    struct Entry {
        Component* c;
        std::uint32_t serial;
    };
    struct Delayed {
        ObjectRef<Object> target;
        double due;
    };
    void _Enlist(Component* c);
    void _EnlistFrameCalls(Component* c);
    template <class Call>
    void _RunList(std::vector<Entry>& list, std::uint16_t unusedFlag, Call call);
    void _Compact();
    void _Unlink(GameObject* g);

    std::vector<Entry> _starts, _updates, _lates, _fixeds;
    bool _dirty = false;
    std::vector<GameObject*> _detached;
    std::vector<GameObject*> _freeObjects;
    std::vector<Component*> _freeComponents;
    std::vector<Delayed> _delayed;
};

}  // namespace engine
