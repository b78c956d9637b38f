/*
 * Applies one speed to the animators captured in Awake, skipping those destroyed since.
 */
#include "res/EffectSpeedControl.h"

#include "engine/core/GameObject.h"
#include "engine/world/anim/Animator.h"

namespace host {

void EffectSpeedControl::Awake() {
    animators.clear();
    for (engine::Animator* a : GetGameObject()->GetComponentsInChildren<engine::Animator>(false)) animators.emplace_back(a);
}

// Goes through SetSpeed so that the animators are reset along with _speed.
void EffectSpeedControl::OnEnable() { SetSpeed(1); }

void EffectSpeedControl::SetSpeed(float value) {
    _speed = value;
    for (const auto& ref : animators)
        if (engine::Animator* a = ref.Get()) a->speed = value;
}

}  // namespace host
