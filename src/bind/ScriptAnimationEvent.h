#pragma once
// ScriptAnimationEvent: an animation event as scripts build and read it ("AnimationEvent"):
// the time in the clip, the function to call and its parameters. The engine's event is a plain
// record with strings; scripts hold objects, so this wraps a copy. Owned by the script that
// made it; clips and animators copy it in (AnimationClip:AddEvent, Animator:AddClipEvent).
// Main thread only.
#include "engine/asset/AnimationEvent.h"
#include "engine/core/Object.h"

namespace host {

class ScriptAnimationEvent final : public engine::Object {
public:
    ScriptAnimationEvent() = default;
    explicit ScriptAnimationEvent(engine::AnimationEvent e) : event(std::move(e)) {}
    const char* TypeName() const override { return "AnimationEvent"; }

    engine::AnimationEvent event;
};

}  // namespace host
