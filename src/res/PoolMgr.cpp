/*
 * Registers pools by name and makes new ones on request. CreatePool asks GetPool first, so the
 * dictionary slot is overwritten only when it is empty or its pool is gone.
 */
#include "res/PoolMgr.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "res/PoolGameObject.h"

namespace host {

std::unordered_map<std::string, engine::ObjectRef<PoolGameObject>>& PoolMgr::poolGameObjectDict() {
    static std::unordered_map<std::string, engine::ObjectRef<PoolGameObject>> dict;
    return dict;
}

PoolGameObject* PoolMgr::GetPool(const std::string& name) {
    auto& dict = poolGameObjectDict();
    auto it = dict.find(name);
    // A registered pool that has been destroyed gives null just like an unknown name, which lets
    // CreatePool replace it.
    return it == dict.end() ? nullptr : it->second.Get();
}

PoolGameObject* PoolMgr::CreatePool(const std::string& name) {
    if (PoolGameObject* existing = GetPool(name)) {
        engine::Log::Warningf("Pool '{}' exists already; the existing pool is reused", name);
        return existing;
    }
    engine::GameObject* go = engine::GameObject::Create(name + "PoolGameObject");
    engine::DontDestroyOnLoad(go);
    auto* pool = go->AddComponent<PoolGameObject>();
    poolGameObjectDict()[name] = pool;
    return pool;
}

}  // namespace host
