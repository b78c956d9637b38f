#pragma once
// Talk: plays a voice line on the one shared source of the scene object "TalkAudioSource"
// (made on first use), so a new line cuts the previous one. Plays on its first frame; the
// volume is left as the shared source has it.
// Ownership: the shared object is a scene object of its own. Threading: main thread only.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
}

namespace host {

class Talk : public engine::Component {
public:
    static constexpr const char* kSharedObjectName = "TalkAudioSource";

    const char* TypeName() const override { return "Talk"; }

    std::shared_ptr<engine::AudioClip> clip;

protected:
    void Start() override;
};

}  // namespace host
