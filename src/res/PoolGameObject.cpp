/*
 * Hands out scene objects by template name and takes them back for reuse. Each entry in poolDict
 * pairs a template with a list of objects in use and a queue of idle ones; Spawn moves an object
 * from queue to list, and Despawn or DelayDespawn moves it back, or destroys it when the queue is
 * full. For a template without an entry, AsyncSpawn returns an empty placeholder and starts a task
 * that loads the template, makes the entry and puts a copy under the placeholder. Returns depend
 * on the object's name still matching its entry.
 */
#include "res/PoolGameObject.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleRequest.h"
#include "engine/core/Destroy.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "res/EffectSpeedControl.h"
#include "res/LayerUtil.h"
#include "res/ResMgr.h"

namespace host {

using engine::GameObject;

namespace {

constexpr float kPlayLengthFloor = 0.001f;

bool IsAltered(float animSpeed) { return std::fabs(animSpeed - 1) > EffectSpeedControl::kTolerance; }

// Removes the first match of o; false when o is not listed.
bool TakeOut(std::vector<PoolPrefabs::Handle>& list, const PoolPrefabs::Handle& o) {
    auto it = std::find(list.begin(), list.end(), o);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

PoolPrefabs* PoolGameObject::_Find(const std::string& name) const {
    auto it = poolDict.find(name);
    return it == poolDict.end() ? nullptr : it->second.get();
}

// Callers first check that the name is absent, because the assignment would replace an existing
// entry and drop its lists. The returned reference survives rehashing of poolDict, since the entry
// sits on the heap behind a shared_ptr.
PoolPrefabs& PoolGameObject::_AddEntry(const std::string& name, TemplatePtr prefabs, int containerCount) {
    auto entry = std::make_shared<PoolPrefabs>(std::move(prefabs), containerCount);
    PoolPrefabs& ref = *entry;
    poolDict[name] = std::move(entry);
    return ref;
}

PoolGameObject::TemplatePtr PoolGameObject::InitPrefabs(const std::string& path, const std::string& prefabsName,
                                                        int containerCount) {
    if (PoolPrefabs* entry = _Find(prefabsName)) return entry->prefabs();
    TemplatePtr prefabs = ResMgr::Inst().LoadPrefab(path, prefabsName);
    if (!prefabs) return nullptr;
    _AddEntry(prefabsName, prefabs, containerCount);
    return prefabs;
}

void PoolGameObject::InitPrefabsAndInstantiate(const std::string& path, const std::string& prefabsName) {
    if (ContainsKey(prefabsName)) return;
    TemplatePtr prefabs = ResMgr::Inst().LoadPrefab(path, prefabsName);
    if (!prefabs) return;
    _AddEntry(prefabsName, std::move(prefabs), kDefaultCapacity);
    // A new entry has nothing waiting, so Spawn must make a copy and list it; Despawn then finds
    // it in spawnList and parks it, as 0 waiting is below the capacity of 10.
    Despawn(Spawn(prefabsName));
}

PoolPrefabs& PoolGameObject::GetPoolPrefabs(const std::string& prefabsName) {
    PoolPrefabs* entry = _Find(prefabsName);
    if (!entry) throw std::out_of_range("pool '" + GetName() + "' has no entry '" + prefabsName + "'");
    return *entry;
}

GameObject* PoolGameObject::Spawn(const std::string& prefabsName) {
    PoolPrefabs* entry = _Find(prefabsName);
    if (!entry) {
        engine::Log::Errorf("Pool '{}' has no entry '{}' to spawn from", GetName(), prefabsName);
        return nullptr;
    }
    GameObject* o = nullptr;
    while (!o && !entry->despawnList.empty()) {
        o = entry->despawnList.front().Get();  // dead entries are dropped on the way
        entry->despawnList.pop_front();
    }
    if (o) {
        o->SetActive(true);
        LayerUtil::ShowGameObject(o);
    } else {
        if (!entry->prefabs()) return nullptr;
        o = engine::Instantiate(*entry->prefabs());
        if (!o) return nullptr;
        // Despawn and DelayDespawn look the entry up by this name; without the rename a copy would
        // not be recognised and would be destroyed on return.
        o->name = prefabsName;
    }
    entry->spawnList.emplace_back(o);
    return o;
}

void PoolGameObject::_Recycle(PoolPrefabs& entry, GameObject* o) {
    // With containerCount 10, a return that finds 10 waiting is destroyed and one that finds 9 is
    // kept. Dead handles still in the queue count too. The cast keeps the comparison signed, so a
    // count of 0 or less pools nothing.
    if (static_cast<int>(entry.despawnList.size()) >= entry.containerCount) {
        engine::Destroy(o);
        return;
    }
    o->SetActive(false);
    entry.despawnList.emplace_back(o);
}

void PoolGameObject::Despawn(GameObject* o) {
    if (!o || !o->IsAlive()) return;
    PoolPrefabs* entry = _Find(o->name);
    if (entry && TakeOut(entry->spawnList, PoolPrefabs::Handle(o))) {
        _Recycle(*entry, o);
        return;
    }
    engine::Destroy(o);
}

engine::FrameTask PoolGameObject::DelayDespawn(engine::ObjectRef<GameObject> o, float second) {
    // The entry is looked up once, now; a DestroyAll meanwhile leaves this copy with empty lists.
    std::shared_ptr<PoolPrefabs> entry;
    if (GameObject* target = o.Get()) {
        auto it = poolDict.find(target->name);
        if (it != poolDict.end()) entry = it->second;
    }
    if (!entry) {
        co_await engine::WaitForSeconds{second};
        if (GameObject* target = o.Get()) engine::Destroy(target);
        co_return;
    }
    // An entry with play length 2.1 waits 2.1 s even when second is 5; one with play length 0
    // waits the 5 s.
    co_await engine::WaitForSeconds{entry->despawnTime > kPlayLengthFloor ? entry->despawnTime : second};
    if (TakeOut(entry->spawnList, o)) {
        if (GameObject* target = o.Get()) _Recycle(*entry, target);
        co_return;
    }
    if (GameObject* alive = o.Get()) engine::Destroy(alive);
}

float PoolGameObject::GetDespawnTime(const std::string& name) const {
    PoolPrefabs* entry = _Find(name);
    if (entry && entry->despawnTime > kPlayLengthFloor) return entry->despawnTime;
    return kUnknownDespawnTime;
}

void PoolGameObject::DestroyAll() {
    // Swapped out first: destruction callbacks may call back into the pool.
    auto entries = std::move(poolDict);
    poolDict.clear();
    for (auto& [name, entry] : entries) {
        auto out = std::move(entry->spawnList);
        auto waiting = std::move(entry->despawnList);
        // A running DelayDespawn may still share this entry, so its lists are emptied before the
        // destroying starts; the task then no longer finds its object in spawnList.
        entry->spawnList.clear();
        entry->despawnList.clear();
        for (const auto& h : out)
            if (GameObject* o = h.Get()) engine::Destroy(o);
        for (const auto& h : waiting)
            if (GameObject* o = h.Get()) engine::Destroy(o);
    }
}

GameObject* PoolGameObject::AsyncSpawn(const BundlePtr& myLoadedAssetBundle, const std::string& prefabsName,
                                       float animSpeed) {
    if (ContainsKey(prefabsName)) {
        GameObject* o = Spawn(prefabsName);
        if (o && IsAltered(animSpeed)) {
            auto* control = o->GetComponentInChildren<EffectSpeedControl>();
            if (!control) control = o->AddComponent<EffectSpeedControl>();
            if (control) control->SetSpeed(animSpeed);
        }
        return o;
    }
    GameObject* placeholder = GameObject::Create(prefabsName);
    StartTask(_AsyncSpawn(myLoadedAssetBundle, prefabsName, placeholder, animSpeed));
    return placeholder;
}

// The parameters are taken by value because the coroutine goes on after AsyncSpawn has returned,
// when references to its arguments could dangle. The handle lets the task notice that the
// placeholder died during the load.
engine::FrameTask PoolGameObject::_AsyncSpawn(BundlePtr myLoadedAssetBundle, std::string prefabsName,
                                              engine::ObjectRef<GameObject> parent, float animSpeed) {
    if (!myLoadedAssetBundle) co_return;
    auto request = myLoadedAssetBundle->LoadAssetAsync(prefabsName, engine::Template::kAssetType);
    co_await request;
    TemplatePtr prefabs = request->GetAsset<engine::Template>();
    if (!prefabs) {
        // The placeholder stays empty and no entry is made, so the next spawn tries again.
        engine::Log::Warningf("Pool '{}': no template '{}' in {}", GetName(), prefabsName, myLoadedAssetBundle->name);
        co_return;
    }
    // Looked up again after the wait, since another load of the same name may have made the entry
    // meanwhile; replacing it would lose its lists.
    PoolPrefabs* entry = _Find(prefabsName);
    if (!entry) entry = &_AddEntry(prefabsName, prefabs, kDefaultCapacity);
    GameObject* holder = parent.Get();
    if (!holder) co_return;  // given back or destroyed before the load: no copy
    GameObject* copy = engine::Instantiate(*prefabs, holder->GetTransform());
    if (!copy) co_return;
    engine::Transform* t = copy->GetTransform();
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale(engine::Vector3::one());
    // The renderers take the layer the placeholder has now, so one moved to another layer during
    // the load does not show its copy on the template's layer.
    LayerUtil::SetRenderersLayer(copy, holder->GetLayer());
    if (IsAltered(animSpeed)) {
        if (auto* control = copy->AddComponent<EffectSpeedControl>()) control->SetSpeed(animSpeed);
    }
    // The placeholder is listed, not the copy: callers hold it and it carries the entry's name, so
    // the copy beneath goes back with it. Before this line it is not in spawnList, and an early
    // Despawn destroys it.
    entry->spawnList.emplace_back(holder);
}

}  // namespace host
