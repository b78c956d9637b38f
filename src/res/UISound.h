#pragma once
// UISound: a sound that plays when a UI screen (the object carrying it) starts. On its first
// frame it makes a scene object named after the clip with an audio source that starts after
// `delay` and is destroyed the clip's length later (looping or not). With notStopOnLoad the
// sound object survives scene loads and plays on when this object goes away; without it, the
// sound is silenced when this object is disabled.
//
// Talking sounds (isTalk) cut each other: creating a talking UISound stops and destroys the
// sound object of the previous one at once (lastTalkAudioObject, shared by all).
//
// Ownership: the sound object is a scene object of its own, held by handle.
// Threading: main thread only.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class AudioClip;
}

namespace host {

class UISound : public engine::Component {
public:
    const char* TypeName() const override { return "UISound"; }

    std::shared_ptr<engine::AudioClip> clip;
    bool loop = false;
    bool notStopOnLoad = true;
    float delay = 0;
    bool isTalk = false;
    engine::ObjectRef<engine::GameObject> currAudioObject;

    static inline engine::ObjectRef<engine::GameObject> lastTalkAudioObject;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
};

}  // namespace host
