#pragma once
// EffectSpeedControl: plays an effect's animations faster or slower. It captures the
// animators of its object's hierarchy (active parts only) when it is created; setting `speed`
// sets the playback speed of every captured animator that still exists. Enabling it (also
// when a pooled effect is activated again) resets the speed to 1, so a reused effect plays at
// normal speed unless its new user asks otherwise.
//
// Ownership: a component; it holds the animators by handle. Threading: main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class Animator;
}

namespace host {

class EffectSpeedControl : public engine::Component {
public:
    // Speeds closer to 1 than this count as normal speed (no control is added for them).
    static constexpr float kTolerance = 0.001f;

    const char* TypeName() const override { return "EffectSpeedControl"; }

    float GetSpeed() const { return _speed; }
    void SetSpeed(float value);

    std::vector<engine::ObjectRef<engine::Animator>> animators;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    float _speed = 1;
};

}  // namespace host
