#pragma once
// PoolPrefabs: one template's entry in a PoolGameObject: the template, the objects handed out
// (spawnList) and the inactive objects waiting to be handed out again (despawnList, oldest
// first, at most containerCount of them).
//
// Objects are held as handles: one destroyed from outside (its scene unloaded, its parent
// destroyed) stays listed as a dead entry, which the pool's operations skip.
//
// The play length (despawnTime) is computed once, when the entry is made, and only for
// templates whose name contains "eff_": the longest non-looping animation clip or particle
// system of the template's active parts plus 0.1 s; any looping clip or system means "no
// play length" (0). Threading: main thread only.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class Template;
}

namespace host {

class PoolPrefabs {
public:
    using TemplatePtr = std::shared_ptr<engine::Template>;
    using Handle = engine::ObjectRef<engine::GameObject>;

    PoolPrefabs(TemplatePtr prefabs, int containerCount);

    float despawnTime = 0;   // seconds; 0 when not computed
    bool autoPlay = false;   // kept for the record shape; nothing reads it
    int containerCount = 10;
    std::vector<Handle> spawnList;
    std::deque<Handle> despawnList;

    const TemplatePtr& prefabs() const { return _prefabs; }

    // The play length rule above, for any template (0 for null).
    static float ComputeDespawnTime(const engine::Template* prefabs);

private:
    TemplatePtr _prefabs;
};

}  // namespace host
