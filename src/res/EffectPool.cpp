/*
 * An effect circulates between the scene and its pool's idle queue. PlayAutoDestroy takes one from
 * the queue or copies the template, then starts a DeleyDestroy task that waits for the lifecycle
 * and queues or destroys the effect. Pools are made on first use or by InitPool.
 */
#include "res/EffectPool.h"

#include <algorithm>

#include "engine/asset/AnimatorController.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/world/anim/Animator.h"
#include "engine/world/render/ParticleSystem.h"
#include "res/LayerUtil.h"
#include "res/ResMgr.h"

namespace host {

using engine::GameObject;

EffectPool* EffectPool::Create() {
    return GameObject::Create("EffectPool")->AddComponent<EffectPool>();
}

float EffectPool::ComputeLifecycle(const engine::Template* prefabs) {
    GameObject* root = prefabs ? prefabs->Root() : nullptr;
    if (!root) return 0;
    // Clips of 1.2 and 2 seconds with a particle system of 1.5 give 2. Starting at 0 covers a
    // template that has neither.
    float longest = 0;
    for (engine::Animator* a : root->GetComponentsInChildren<engine::Animator>(false)) {
        if (!a->controller) continue;
        for (const auto& clip : a->controller->animationClips)
            if (clip) longest = std::max(longest, clip->length);
    }
    for (engine::ParticleSystem* ps : root->GetComponentsInChildren<engine::ParticleSystem>(false))
        longest = std::max(longest, ps->duration);
    return longest;
}

EffectPool::Pool& EffectPool::_InitPool(const std::string& prefabsName, int maxCount) {
    auto& slot = poolMgr[prefabsName];
    if (!slot) {
        slot = std::make_shared<Pool>();
        slot->maxCount = maxCount;
    }
    // Runs for existing pools too. The Pool object stays the same, so running return tasks still
    // reach it, and its idle effects remain queued even if the template has changed.
    slot->prefabs = ResMgr::Inst().LoadEffPrefab(prefabsName);
    if (!slot->prefabs) engine::Log::Warningf("EffectPool: no effect template '{}'", prefabsName);
    slot->lifecycle = ComputeLifecycle(slot->prefabs.get());
    return *slot;
}

const EffectPool::Pool* EffectPool::FindPool(const std::string& prefabsName) const {
    auto it = poolMgr.find(prefabsName);
    return it == poolMgr.end() ? nullptr : it->second.get();
}

GameObject* EffectPool::PlayAutoDestroy(const std::string& prefabsName) {
    auto it = poolMgr.find(prefabsName);
    if (it == poolMgr.end()) {
        _InitPool(prefabsName, kDefaultMaxCount);
        it = poolMgr.find(prefabsName);
    }
    // The shared pointer goes on to the return task, so the pool outlives its poolMgr entry if
    // that is removed meanwhile.
    std::shared_ptr<Pool> pool = it->second;
    while (!pool->despawnList.empty()) {
        PoolObject po = std::move(pool->despawnList.front());
        // Popped before the handle is tested, so entries whose object is gone leave the queue as
        // the loop passes them.
        pool->despawnList.pop_front();
        GameObject* o = po.go.Get();
        if (!o) continue;  // destroyed while idle
        LayerUtil::ShowGameObject(o);
        for (const auto& ps : po.particleSystems)
            if (engine::ParticleSystem* p = ps.Get()) p->Play();
        StartTask(DeleyDestroy(std::move(po), pool));
        return o;
    }
    if (!pool->prefabs) {
        engine::Log::Errorf("EffectPool.PlayAutoDestroy: no effect template '{}'", prefabsName);
        return nullptr;
    }
    GameObject* copy = engine::Instantiate(*pool->prefabs);
    if (!copy) return nullptr;
    PoolObject po;
    po.go = copy;
    for (engine::ParticleSystem* p : copy->GetComponentsInChildren<engine::ParticleSystem>(false))
        po.particleSystems.emplace_back(p);
    StartTask(DeleyDestroy(std::move(po), pool));
    return copy;
}

engine::FrameTask EffectPool::DeleyDestroy(PoolObject po, std::shared_ptr<Pool> pool) {
    // The lifecycle is read as the wait begins; a later InitPool does not alter a wait under way.
    co_await engine::WaitForSeconds{pool->lifecycle};
    GameObject* o = po.go.Get();
    if (!o) co_return;
    // The limit counts idle effects, not those playing: with maxCount 30 and 30 idle, the next to
    // return is destroyed.
    if (static_cast<int>(pool->despawnList.size()) < pool->maxCount) {
        // Detached so that an idle effect does not go down with the parent its last user gave it.
        o->GetTransform()->SetParent(nullptr);
        LayerUtil::HideGameObject(o);
        pool->despawnList.push_back(std::move(po));
    } else {
        engine::Destroy(o);
    }
}

}  // namespace host
