#include "engine/core/Lifecycle.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Scene.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

Lifecycle::Lifecycle() = default;

Lifecycle::~Lifecycle() { FreePending(); }

bool Lifecycle::_ChainLive(const GameObject* g) {
    const Transform* t = g->GetTransform();
    for (;;) {
        const GameObject* o = t->GetGameObject();
        if (!o->_activeSelf) return false;
        if (!t->GetParent()) return o->_scene != nullptr;
        t = t->GetParent();
    }
}

bool Lifecycle::IsLive(const GameObject* g) { return g && !g->_destroying && _ChainLive(g); }

bool Lifecycle::_Blocked(const Component* c) {
    using F = Component::Flag;
    return c->Has(F::kRunning | F::kDeferInit | F::kDestroying | F::kIsTransform) || !c->Has(F::kEnabled);
}

void Lifecycle::Activate(Component* c) {
    if (_Blocked(c) || !IsLive(c->_gameObject)) return;
    _ActivateLive(c);
}

void Lifecycle::_ActivateLive(Component* c) {
    using F = Component::Flag;
    if (!c->Has(F::kAwoken)) {
        c->Set(F::kAwoken, true);
        const std::uint64_t epoch = _hierarchyEpoch;
        Guarded([c] { c->Awake(); });
        // Awake may have disabled, deactivated, destroyed or already enabled it.
        if (c->Has(F::kRunning | F::kDestroying) || !c->Has(F::kEnabled)) return;
        if (epoch != _hierarchyEpoch && !IsLive(c->_gameObject)) return;
    }
    c->Set(F::kRunning, true);
    _Enlist(c);
    Guarded([c] { c->OnEnable(); });
}

void Lifecycle::Deactivate(Component* c) {
    if (!c->Has(Component::kRunning)) return;
    c->Set(Component::kRunning, false);
    _dirty = true;
    Guarded([c] { c->OnDisable(); });
}

// Appends the subtree to _refreshNodes, pre-order, with each object's liveness. Runs no
// callbacks, so the stack needs no nesting.
void Lifecycle::_Snapshot(GameObject* root, bool clearDeferred) {
    _snapshotStack.clear();
    _snapshotStack.push_back({root->GetTransform(), _ChainLive(root)});
    while (!_snapshotStack.empty()) {
        const PendingNode n = _snapshotStack.back();
        _snapshotStack.pop_back();
        GameObject* g = n.t->GetGameObject();
        _refreshNodes.push_back({g, n.chainLive && !g->_destroying});
        if (clearDeferred)
            for (Component* c : g->_components) c->Set(Component::kDeferInit, false);
        const auto& children = n.t->_children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            _snapshotStack.push_back({*it, n.chainLive && (*it)->GetGameObject()->_activeSelf});
    }
}

void Lifecycle::Refresh(GameObject* root, bool clearDeferred) {
    // Callbacks may start nested walks: they stack above this one's entries, so read entries
    // by index (the storage may move) and leave the scratch as found.
    const std::size_t nodeBase = _refreshNodes.size();
    _Snapshot(root, clearDeferred);
    const std::size_t nodeEnd = _refreshNodes.size();
    const std::uint64_t epoch = _hierarchyEpoch;
    for (std::size_t i = nodeBase; i < nodeEnd; ++i) {
        const WalkNode node = _refreshNodes[i];
        GameObject* g = node.g;
        if (!g->IsAlive() || g->_destroying) continue;
        const std::size_t compBase = _refreshComponents.size();
        _refreshComponents.insert(_refreshComponents.end(), g->_components.begin(), g->_components.end());
        const std::size_t compEnd = _refreshComponents.size();
        for (std::size_t k = compBase; k < compEnd; ++k) {
            Component* c = _refreshComponents[k];
            if (!c->IsAlive() || c->_gameObject != g) continue;
            // A callback may have changed liveness half-way; then it is read afresh.
            const bool live = epoch == _hierarchyEpoch ? node.live : IsLive(g);
            if (live) {
                if (!_Blocked(c)) _ActivateLive(c);
            } else {
                Deactivate(c);
                if (c->Has(Component::kHasTasks)) c->StopAllTasks();
            }
        }
        _refreshComponents.resize(compBase);
    }
    _refreshNodes.resize(nodeBase);
}

void Lifecycle::InitializeAttached(std::span<Component* const> components) {
    // Callbacks may copy again and so come back here: work on a copy stacked on the scratch.
    const std::size_t base = _refreshComponents.size();
    _refreshComponents.insert(_refreshComponents.end(), components.begin(), components.end());
    const std::size_t end = _refreshComponents.size();
    for (std::size_t k = base; k < end; ++k) _refreshComponents[k]->Set(Component::kDeferInit, false);
    // Components of one object come together: liveness is read once per object, and afresh
    // after a callback changed what it depends on.
    const GameObject* object = nullptr;
    bool live = false;
    std::uint64_t epoch = _hierarchyEpoch;
    for (std::size_t k = base; k < end; ++k) {
        Component* c = _refreshComponents[k];
        if (!c->IsAlive()) continue;
        if (c->_gameObject != object || epoch != _hierarchyEpoch) {
            object = c->_gameObject;
            epoch = _hierarchyEpoch;
            live = object->IsAlive() && IsLive(object);
        }
        if (live && !_Blocked(c)) _ActivateLive(c);
    }
    _refreshComponents.resize(base);
}

void Lifecycle::_Enlist(Component* c) {
    if (c->Has(Component::kStarted)) {
        _EnlistFrameCalls(c);
    } else if (!c->Has(Component::kInStarts)) {
        c->Set(Component::kInStarts, true);
        _starts.push_back(c);
    }
}

void Lifecycle::_EnlistFrameCalls(Component* c) {
    using F = Component::Flag;
    auto add = [this, c](std::vector<Entry>& list, std::uint32_t unused, std::uint32_t member) {
        if (c->Has(unused | member)) return;
        c->Set(member, true);
        if (&list == _walking)
            _walkAdditions.push_back(c);  // the walk holds the list's storage
        else
            list.push_back(c);
    };
    add(_updates, F::kNoUpdate, F::kInUpdates);
    add(_lates, F::kNoLateUpdate, F::kInLateUpdates);
    add(_fixeds, F::kNoFixedUpdate, F::kInFixedUpdates);
}

void Lifecycle::RunStarts() {
    const std::size_t n = _starts.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = _starts[i];
        c->Set(Component::kInStarts, false);
        if (!c->Has(Component::kRunning) || c->Has(Component::kStarted)) continue;
        c->Set(Component::kStarted, true);
        Guarded([c] { c->Start(); });
        // Start may have disabled it; it joins the frame lists when enabled again.
        if (c->Has(Component::kRunning)) _EnlistFrameCalls(c);
    }
    _starts.erase(_starts.begin(), _starts.begin() + static_cast<std::ptrdiff_t>(n));
}

// Calls `call` on every current entry. The try block sits outside the loop so the common path
// pays nothing for it; after an exception the loop resumes at the next entry. Entries added
// during the walk wait for the next frame. A type whose hook turned out to be the empty default
// leaves the list.
// The loop is a few instructions around an indirect call, so its speed swings with where it
// falls against instruction fetch boundaries; aligning it keeps edits elsewhere from moving it.
#if defined(__clang__)
#define GH_ALIGN_LOOPS  // clang has no per-function loop alignment; its default is kept
#else
#define GH_ALIGN_LOOPS __attribute__((optimize("align-loops=32")))
#endif
template <class Call>
GH_ALIGN_LOOPS void Lifecycle::_RunList(std::vector<Entry>& list, std::uint32_t unusedFlag, std::uint32_t memberFlag, Call call) {
    const std::size_t n = list.size();
    Entry* const entries = list.data();  // stable: additions wait in _walkAdditions
    _walking = &list;
    std::size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                Component* c = entries[i];
                if (!c || !(c->_flags & Component::kRunning)) continue;
                call(c);
                if (c->_flags & unusedFlag) {
                    entries[i] = nullptr;
                    c->Set(memberFlag, false);
                    _dirty = true;
                }
            }
        } catch (...) {
            LogCurrentException();
            ++i;
        }
    }
    _walking = nullptr;
    list.insert(list.end(), _walkAdditions.begin(), _walkAdditions.end());
    _walkAdditions.clear();
}

void Lifecycle::RunUpdates() {
    _RunList(_updates, Component::kNoUpdate, Component::kInUpdates, [](Component* c) { c->Update(); });
}

void Lifecycle::RunLateUpdates() {
    _RunList(_lates, Component::kNoLateUpdate, Component::kInLateUpdates, [](Component* c) { c->LateUpdate(); });
}

void Lifecycle::RunFixedUpdates() {
    _RunList(_fixeds, Component::kNoFixedUpdate, Component::kInFixedUpdates,
             [](Component* c) { c->FixedUpdate(); });
}

void Lifecycle::_Compact() {
    auto compact = [](std::vector<Entry>& list, std::uint32_t member) {
        std::size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            if (c->Has(Component::kRunning))
                list[out++] = c;
            else
                c->Set(member, false);
        }
        list.resize(out);
    };
    compact(_starts, Component::kInStarts);
    compact(_updates, Component::kInUpdates);
    compact(_lates, Component::kInLateUpdates);
    compact(_fixeds, Component::kInFixedUpdates);
    _dirty = false;
}

// Takes a destroyed subtree out of its parent, its scene or the prototype list.
void Lifecycle::_Unlink(GameObject* g) {
    NoteHierarchyChange();
    Transform* t = g->GetTransform();
    if (Transform* p = t->_parent) {
        auto& ch = p->_children;
        ch.erase(std::remove(ch.begin(), ch.end(), t), ch.end());
        t->_parent = nullptr;
    } else if (g->_scene) {
        g->_scene->_RemoveRoot(g);
    } else {
        RemoveDetached(g);
    }
}

void Lifecycle::DestroyGameObject(GameObject* g) {
    if (!g->IsAlive() || g->_destroying) return;
    const std::vector<GameObject*> nodes = g->CollectHierarchy(true);
    std::vector<Component*> comps;
    for (GameObject* n : nodes)
        for (Component* c : n->_components) comps.push_back(c);
    // Marked first, so nothing can be added to or enabled in the subtree from its callbacks.
    for (GameObject* n : nodes) n->_destroying = true;
    NoteHierarchyChange();
    for (Component* c : comps) c->Set(Component::kDestroying, true);
    for (Component* c : comps) Deactivate(c);
    for (Component* c : comps)
        if (c->Has(Component::kAwoken)) Guarded([c] { c->OnDestroy(); });
    TaskScheduler& tasks = Engine::Current()->Tasks();
    for (Component* c : comps)
        if (c->Has(Component::kHasTasks)) tasks.StopOwner(c);
    _Unlink(g);
    for (Component* c : comps) c->MarkDestroyed();
    for (GameObject* n : nodes) n->MarkDestroyed();
    _freeObjects.push_back(g);
}

void Lifecycle::DestroyComponent(Component* c) {
    if (!c->IsAlive() || c->Has(Component::kDestroying)) return;
    GameObject* g = c->_gameObject;
    if (c->Has(Component::kIsTransform)) {
        Log::Errorf("Can't destroy the Transform of '{}'; destroy the GameObject instead.", g ? g->name : "");
        return;
    }
    c->Set(Component::kDestroying, true);
    Deactivate(c);
    if (c->Has(Component::kAwoken)) Guarded([c] { c->OnDestroy(); });
    if (c->Has(Component::kHasTasks)) Engine::Current()->Tasks().StopOwner(c);
    if (g) g->_RemoveComponent(c);
    c->MarkDestroyed();
    _freeComponents.push_back(c);
}

void Lifecycle::ScheduleDestroy(Object* o, float delaySeconds) {
    _delayed.push_back({ObjectRef<Object>(o), Time::time + delaySeconds});
}

void Lifecycle::RunDelayedDestroys() {
    if (_delayed.empty()) return;
    std::vector<Delayed> due;
    auto split = std::stable_partition(_delayed.begin(), _delayed.end(),
                                       [](const Delayed& d) { return Time::time + 1e-6 < d.due; });
    due.assign(split, _delayed.end());
    _delayed.erase(split, _delayed.end());
    for (const Delayed& d : due)
        if (Object* o = d.target.Get()) Destroy(o);
}

void Lifecycle::AddDetached(GameObject* g) { _detached.push_back(g); }

void Lifecycle::RemoveDetached(GameObject* g) {
    _detached.erase(std::remove(_detached.begin(), _detached.end(), g), _detached.end());
}

void Lifecycle::DropDetached() {
    while (!_detached.empty()) DestroyGameObject(_detached.back());
}

void Lifecycle::FreePending() {
    if (_dirty) _Compact();
    // Freeing runs destructors only (no callbacks), but loop in case a destructor queued more.
    while (!_freeObjects.empty() || !_freeComponents.empty()) {
        std::vector<GameObject*> objects;
        objects.swap(_freeObjects);
        std::vector<Component*> comps;
        comps.swap(_freeComponents);
        for (Component* c : comps) delete c;
        for (GameObject* g : objects) delete g;
    }
}

}  // namespace engine
