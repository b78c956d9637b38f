#pragma once
// ScriptAnimationCurve: an animation curve that scripts create, edit and evaluate
// ("AnimationCurve"). The engine's curve is a plain value with a key list; scripts hold
// objects, so this wraps one. Owned by the script that made it (deleted when collected);
// members that take a curve (AudioSource:SetCustomCurve) copy it in, and those that return one
// hand out a fresh copy. Its keys cross as "Keyframe" values. Main thread only.
#include "engine/asset/AnimationCurve.h"
#include "engine/core/Object.h"
#include "script/lua/ValueTypeTraits.h"

namespace host {

class ScriptAnimationCurve final : public engine::Object {
public:
    ScriptAnimationCurve() = default;
    explicit ScriptAnimationCurve(engine::AnimationCurve c) : curve(std::move(c)) {}
    const char* TypeName() const override { return "AnimationCurve"; }

    engine::AnimationCurve curve;
};

}  // namespace host

namespace script {
GH_SCRIPT_VALUE_TYPE(engine::Keyframe);
}
