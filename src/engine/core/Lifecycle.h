#pragma once
// Lifecycle: the engine's bookkeeping of component callbacks. It decides when Awake, OnEnable,
// Start, OnDisable and OnDestroy run, keeps the per-frame call lists (Update, LateUpdate,
// FixedUpdate), runs destruction and frees destroyed objects at the end of the frame.
// Internal to the engine; owned by Engine. Main thread only.
//
// Frame lists hold components in the order they were enabled. A disabled component keeps its
// entry (skipped, and reused if it is enabled again) until the list is compacted at frame
// end, before anything is freed; a flag per list on the component prevents duplicates.
//
// Refresh works on a snapshot of the subtree and of each object's components, kept in scratch
// stacks (nested walks from callbacks stack above the outer one), with liveness computed once
// per object on the way down. Every change to what liveness depends on (active flags, parents,
// scene roots, destruction) calls NoteHierarchyChange; after one, a walk in progress reads
// liveness afresh.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace engine {

class Component;
class GameObject;
class Transform;

class Lifecycle {
public:
    Lifecycle();
    ~Lifecycle();

    // Active in hierarchy, in a scene, and not being destroyed.
    static bool IsLive(const GameObject* g);
    // Called on every change of an active flag, a parent, a scene root or destruction marks.
    static void NoteHierarchyChange() { ++_hierarchyEpoch; }

    // Brings a component in line with its object's state: Awake (first time) and OnEnable when
    // it should run and does not; nothing otherwise.
    void Activate(Component* c);
    // OnDisable when it runs.
    void Deactivate(Component* c);
    // Activates or deactivates every component of the subtree, pre-order, and ends the tasks of
    // components whose object is no longer live. clearDeferred first releases every component
    // of the subtree attached uninitialised.
    void Refresh(GameObject* root, bool clearDeferred = false);
    // Refresh(root, true) for a hierarchy just built with every component but the Transforms
    // attached uninitialised, given those components in pre-order: it needs no walk of the
    // objects. Every deferral is released before the first callback runs, as Refresh does.
    void InitializeAttached(std::span<Component* const> components);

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
    using Entry = Component*;
    struct Delayed {
        ObjectRef<Object> target;
        double due;
    };
    struct WalkNode {
        GameObject* g;
        bool live;  // IsLive when the snapshot was taken
    };
    struct PendingNode {
        const Transform* t;
        bool chainLive;  // every ancestor active, and the root in a scene
    };
    static bool _ChainLive(const GameObject* g);  // IsLive, leaving out destruction
    static bool _Blocked(const Component* c);      // must not run whatever its object's state
    void _ActivateLive(Component* c);              // Activate for a component of a live object
    void _Snapshot(GameObject* root, bool clearDeferred);
    void _Enlist(Component* c);
    void _EnlistFrameCalls(Component* c);
    template <class Call>
    void _RunList(std::vector<Entry>& list, std::uint32_t unusedFlag, std::uint32_t memberFlag, Call call);
    void _Compact();
    void _Unlink(GameObject* g);

    std::vector<Entry> _starts, _updates, _lates, _fixeds;
    bool _dirty = false;
    std::vector<Entry>* _walking = nullptr;  // the list a frame walk is iterating
    std::vector<Entry> _walkAdditions;       // enabled during that walk; appended after it
    std::vector<WalkNode> _refreshNodes;     // Refresh snapshots, nested walks on top
    std::vector<Component*> _refreshComponents;
    std::vector<PendingNode> _snapshotStack;
    static inline std::uint64_t _hierarchyEpoch = 0;
    std::vector<GameObject*> _detached;
    std::vector<GameObject*> _freeObjects;
    std::vector<Component*> _freeComponents;
    std::vector<Delayed> _delayed;
};

}  // namespace engine
