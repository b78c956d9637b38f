/*
 * Keeps idle objects on a stack and counts those handed out. New copies and returned objects both
 * pass through _AddObjectToPool, so they are named, parked and hidden alike. A take drops
 * destroyed entries, grows the stack if it is low and then pops the top. isPooled tells idle from
 * taken and keeps a second return from pushing the same object twice.
 */
#include "view/list/Pool.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "view/list/PoolObject.h"
#include "view/list/ResourceManager.h"

namespace host {

Pool::Pool(std::string name, TemplatePtr source, int initialCount, PoolInflationType type, ResourceManager& owner,
           engine::Transform* parent)
    : inflationType(type), poolName(std::move(name)), _source(std::move(source)), _owner(&owner) {
    engine::GameObject* root = engine::GameObject::Create(poolName + "Pool");
    root->GetTransform()->SetParent(parent, false);
    rootObj = root;
    // The first copy and max(size, 1) more.
    _Grow(1 + std::max(initialCount, 1));
}

PoolObject* Pool::_NewObjectInstance() {
    engine::GameObject* go = _source ? engine::Instantiate(*_source) : nullptr;
    if (!go) return nullptr;
    auto* po = go->GetComponent<PoolObject>();
    if (!po) po = go->AddComponent<PoolObject>();
    po->poolName = poolName;
    po->_owner = _owner;
    // Taken objects stay in this list too, which is how LiveObjectCount can count them.
    _made.emplace_back(go);
    return po;
}

void Pool::_Grow(int count) {
    for (int i = 0; i < count; ++i)
        if (PoolObject* po = _NewObjectInstance()) _AddObjectToPool(*po);
}

void Pool::_AddObjectToPool(PoolObject& po) {
    engine::GameObject* go = po.GetGameObject();
    go->name = poolName;
    availableObjStack.emplace_back(&po);
    po.isPooled = true;
    if (engine::GameObject* root = rootObj.Get()) go->GetTransform()->SetParent(root->GetTransform(), false);
    if (go->IsActiveSelf()) _owner->_HideWhenStillIdle(po);
}

// Something else may destroy an idle object; its dead handle must go before the count and the pop
// in NextAvailableObject, which uses the top entry without a null check.
void Pool::_DropDeadIdle() {
    std::erase_if(availableObjStack, [](const engine::ObjectRef<PoolObject>& r) { return !r.Get(); });
}

engine::GameObject* Pool::NextAvailableObject(bool autoActive) {
    lastUsedTime = static_cast<float>(engine::Time::time);
    _DropDeadIdle();
    const int idle = static_cast<int>(availableObjStack.size());
    if (idle < 2) {
        // DOUBLE with 1 idle and 5 in use adds 6, INCREMENT adds 1. With 0 idle and 0 in use
        // DOUBLE would come to 0, so the minimum of 1 below applies.
        int grow = inflationType == PoolInflationType::DOUBLE ? idle + objectsInUse : 1;
        _Grow(std::max(grow, idle == 0 ? 1 : 0));
    }
    if (availableObjStack.empty()) return nullptr;
    PoolObject* po = availableObjStack.back().Get();
    availableObjStack.pop_back();
    ++objectsInUse;
    po->isPooled = false;
    engine::GameObject* go = po->GetGameObject();
    if (autoActive) go->SetActive(true);
    return go;
}

void Pool::ReturnObjectToPool(PoolObject& po) {
    // An object given back twice stays idle and is counted once.
    if (po.isPooled) return;
    --objectsInUse;
    _AddObjectToPool(po);
}

int Pool::LiveObjectCount() const {
    return static_cast<int>(std::count_if(_made.begin(), _made.end(), [](const auto& r) { return r.Get() != nullptr; }));
}

}  // namespace host
