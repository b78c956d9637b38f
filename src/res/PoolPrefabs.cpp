/*
 * Sets up one template's pool entry and works out, once in the constructor, how long an effect
 * made from it plays.
 */
#include "res/PoolPrefabs.h"

#include <algorithm>

#include "engine/asset/AnimatorController.h"
#include "engine/template/Template.h"
#include "engine/world/anim/Animator.h"
#include "engine/world/render/ParticleSystem.h"

namespace host {

namespace {
constexpr const char* kEffectMark = "eff_";
constexpr float kTail = 0.1f;
}  // namespace

PoolPrefabs::PoolPrefabs(TemplatePtr prefabs, int count)
    : containerCount(count), _prefabs(std::move(prefabs)) {
    despawnTime = ComputeDespawnTime(_prefabs.get());
}

float PoolPrefabs::ComputeDespawnTime(const engine::Template* prefabs) {
    if (!prefabs || prefabs->name.find(kEffectMark) == std::string::npos) return 0;
    engine::GameObject* root = prefabs->Root();
    if (!root) return 0;
    float longest = 0;
    for (engine::Animator* a : root->GetComponentsInChildren<engine::Animator>(false)) {
        // An animator without a controller adds nothing and does not end the scan.
        if (!a->controller) continue;
        for (const auto& clip : a->controller->animationClips) {
            if (!clip) continue;
            if (clip->loop) return 0;  // a looping effect has no end of its own
            longest = std::max(longest, clip->length);
        }
    }
    for (engine::ParticleSystem* ps : root->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        if (ps->loop) return 0;
        longest = std::max(longest, ps->duration);
    }
    // Clips of 0.8 and 1.5 s with a 2 s particle system give 2.1. With no clip or system at all
    // the result is still 0.1, which the pool treats as a known play length.
    return longest + kTail;
}

}  // namespace host
