#pragma once
// PoolGameObject: a pool of scene objects per template name, on its own scene object (made by
// PoolMgr::CreatePool). It hands out a waiting object before it makes a new copy, takes
// objects back up to each template's capacity and destroys the rest, and can take an object
// back after a delay that, for effect templates, is the effect's own play length.
//
// Identity by name: a pool finds the entry of an object by the object's name, which is the
// template name (copies are renamed so; placeholders are created so). An object renamed after
// it was handed out is not recognised and is destroyed when given back. The pool never
// re-parents objects; new copies are made at the scene root.
//
// The asynchronous spawn hands out an empty placeholder at once when the pool has no entry for
// the template yet; a loading task fills it with a copy when the template has loaded.
//
// Ownership: the component owns its entries (shared with running delayed returns); objects
// are scene objects referenced by handle. Frame tasks (delayed returns, loads) are owned by
// this component and end with it. Threading: main thread only.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "res/PoolPrefabs.h"

namespace engine {
class AssetBundle;
}

namespace host {

class PoolGameObject : public engine::Component {
public:
    using PoolPrefabs = host::PoolPrefabs;
    using TemplatePtr = PoolPrefabs::TemplatePtr;
    using BundlePtr = std::shared_ptr<engine::AssetBundle>;

    static constexpr int kDefaultCapacity = 10;
    // Delayed returns of objects without a play length of their own fall back to this.
    static constexpr float kUnknownDespawnTime = 5;

    const char* TypeName() const override { return "PoolGameObject"; }

    // Makes sure an entry exists (template through ResMgr::LoadPrefab(path, name)) and returns
    // its template; an existing entry is returned unchanged. Null, and no entry, when no
    // bundle holds the template.
    TemplatePtr InitPrefabs(const std::string& path, const std::string& prefabsName, int containerCount);
    // Makes the entry (capacity 10) with one new, inactive object waiting. Nothing when the
    // entry exists or the template is missing.
    void InitPrefabsAndInstantiate(const std::string& path, const std::string& prefabsName);
    bool ContainsKey(const std::string& prefabsName) const { return poolDict.count(prefabsName) != 0; }
    // The entry; throws std::out_of_range for a name the pool does not have.
    PoolPrefabs& GetPoolPrefabs(const std::string& prefabsName);

    // The oldest living waiting object (activated, shown on the default layer) or a new copy
    // named prefabsName; listed as handed out. Null when the template is gone and nothing
    // waits, or (with a log line) for a name the pool does not have.
    engine::GameObject* Spawn(const std::string& prefabsName);
    // Takes an object back at once: waiting (inactive) within capacity, else destroyed. An
    // object this pool did not hand out is destroyed; a missing one is ignored.
    void Despawn(engine::GameObject* o);
    // The delayed return; start it on this component (StartTask). Effect entries wait their
    // play length and ignore `second`; other entries wait `second`. An object whose entry did
    // not exist when the task started is destroyed after `second` instead of pooled.
    engine::FrameTask DelayDespawn(engine::ObjectRef<engine::GameObject> o, float second);
    // The entry's play length when above 0.001, else 5 (also for unknown names).
    float GetDespawnTime(const std::string& name) const;
    // Destroys every listed object and forgets every entry; the pool itself remains.
    void DestroyAll();

    // A waiting or new object when the entry exists (an EffectSpeedControl applies animSpeed
    // when it differs from 1 by more than 0.001); otherwise an empty placeholder named
    // prefabsName, filled by a loading task from myLoadedAssetBundle. Returns at once.
    engine::GameObject* AsyncSpawn(const BundlePtr& myLoadedAssetBundle, const std::string& prefabsName,
                                   float animSpeed);

    std::unordered_map<std::string, std::shared_ptr<PoolPrefabs>> poolDict;

private:
    PoolPrefabs& _AddEntry(const std::string& name, TemplatePtr prefabs, int containerCount);
    PoolPrefabs* _Find(const std::string& name) const;
    // Waiting within capacity, else destroyed. o is alive and already off spawnList.
    static void _Recycle(PoolPrefabs& entry, engine::GameObject* o);
    // The loading task of AsyncSpawn.
    engine::FrameTask _AsyncSpawn(BundlePtr myLoadedAssetBundle, std::string prefabsName,
                                  engine::ObjectRef<engine::GameObject> parent, float animSpeed);
};

}  // namespace host
