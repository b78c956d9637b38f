/*
 * Finds the Pool for a name and passes takes and returns on to it, loading the prefab when a pool
 * is first needed. The pools in turn report active idle objects through _HideWhenStillIdle, which
 * gathers them in _toHide for a single waiting task. _hiding is true while that task waits.
 */
#include "view/list/ResourceManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/InterfaceCast.h"
#include "res/ResMgr.h"
#include "view/list/PoolObject.h"

namespace host {

ResourceManager* ResourceManager::Create(const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create("ResourceManager" + name);
    return go->AddComponent<ResourceManager>();
}

void ResourceManager::InitPool(const std::string& poolName, int size, PoolInflationType type) {
    if (poolDict.count(poolName)) return;
    Pool::TemplatePtr source = ResMgr::Inst().LoadPrefab("ui.ab", poolName);
    if (!source) {
        engine::Log::Error("[ResourceManager] Invalide prefab name for pooling :" + poolName);
        return;
    }
    // The Pool constructor already calls back into _HideWhenStillIdle, before the pool is in
    // poolDict, so that method must not look the pool up.
    poolDict.emplace(poolName, std::make_unique<Pool>(poolName, std::move(source), size, type, *this, GetTransform()));
}

engine::GameObject* ResourceManager::GetObjectFromPool(const std::string& poolName, bool autoActive, int autoCreate) {
    // autoCreate is also the new pool's size; once the pool exists, the value has no effect.
    if (autoCreate >= 1 && !poolDict.count(poolName)) InitPool(poolName, autoCreate, PoolInflationType::INCREMENT);
    auto it = poolDict.find(poolName);
    if (it == poolDict.end()) return nullptr;
    return it->second->NextAvailableObject(autoActive);
}

void ResourceManager::ReturnObjectToPool(engine::GameObject* go) {
    if (!go) return;
    auto* po = engine::FirstAs<PoolObject>(go->Components());
    if (!po) return;
    auto it = poolDict.find(po->poolName);
    // The name alone is not enough: another manager's object pushed onto this stack would lower
    // objectsInUse for a take that never happened here.
    if (it == poolDict.end() || po->GetOwner() != this) {
        const std::string pool = it != poolDict.end() ? it->second->poolName : GetGameObject()->name;
        engine::Log::Errorf("Trying to add object to incorrect pool {0} {1}", po->poolName, pool);
        return;
    }
    it->second->ReturnObjectToPool(*po);
}

void ResourceManager::ReturnTransformToPool(engine::Transform* t) {
    if (t) ReturnObjectToPool(t->GetGameObject());
}

int ResourceManager::LiveObjectCount() const {
    int n = 0;
    for (const auto& [name, pool] : poolDict) n += pool->LiveObjectCount();
    return n;
}

void ResourceManager::_HideWhenStillIdle(PoolObject& po) {
    if (!engine::Lifecycle::IsLive(GetGameObject())) {
        // No frame runs for this manager: nothing can take the object back before it hides.
        po.GetGameObject()->SetActive(false);
        return;
    }
    _toHide.emplace_back(&po);
    // A task is already waiting, and it will also handle what was just added.
    if (_hiding) return;
    _hiding = true;
    StartTask(_HideAtEndOfFrame());
}

engine::FrameTask ResourceManager::_HideAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame{};
    _hiding = false;
    std::vector<engine::ObjectRef<PoolObject>> due;
    // Swapped out before the loop because SetActive may run code that returns more objects; those
    // go into the emptied _toHide and, with _hiding already false, start a new task instead of
    // changing the list being walked.
    due.swap(_toHide);
    for (const auto& ref : due)
        if (PoolObject* po = ref.Get(); po && po->isPooled && po->GetGameObject()->IsActiveSelf())
            po->GetGameObject()->SetActive(false);
}

// If _hiding stayed true here, a manager enabled again would take a task to be waiting and start
// no new one.
void ResourceManager::OnDisable() {
    // The end-of-frame task ends with the object; hide what it would have hidden.
    _hiding = false;
    std::vector<engine::ObjectRef<PoolObject>> due;
    due.swap(_toHide);
    for (const auto& ref : due)
        if (PoolObject* po = ref.Get(); po && po->isPooled) po->GetGameObject()->SetActive(false);
}

}  // namespace host
