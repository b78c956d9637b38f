#pragma once
// SoundPool: positional audio sources living on one scene object (a character, say), so its
// sounds come from where it stands. Sources are in use (spawnList), idle (despawnList, oldest
// first, at most 5) or destroyed; idle ones are reused before new ones are added.
//
// New sources are fully 3-D with a custom roll-off out to 25 units, using the roll-off curve
// of the template "AudioSourceObject" (category "sound_base.ab"), read when the component is
// created. Without that template the curve stays the engine's default and a warning is logged.
//
// Clip missing: Play leaves the source in use and silent until Stop; PlayAutoStop gives the
// source back at once.
//
// Ownership: the sources are components of this object; loading and stopping tasks are
// frame tasks of this component and end with it. Threading: main thread only.
#include <deque>
#include <string>
#include <vector>

#include "engine/asset/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {
class AudioSource;
}

namespace host {

class SoundPool : public engine::Component {
public:
    static constexpr int kMaxIdle = 5;
    static constexpr float kMaxDistance = 25;

    const char* TypeName() const override { return "SoundPool"; }

    // A source playing soundName after delay seconds (the clip is loaded asynchronously when
    // not cached yet). It stays in use until Stop.
    engine::AudioSource* Play(const std::string& soundName, float delay);
    // Plays after delay and stops the clip's length after this call. Null, and nothing
    // played, while this object is inactive.
    engine::AudioSource* PlayAutoStop(const std::string& soundName, float delay);
    // Stops; a source in use becomes idle (destroyed when 5 are idle already).
    void Stop(engine::AudioSource* audioSource);

    std::vector<engine::ObjectRef<engine::AudioSource>> spawnList;
    std::deque<engine::ObjectRef<engine::AudioSource>> despawnList;
    engine::ObjectRef<engine::AudioSource> originalAudioSource;
    engine::AnimationCurve curve;

protected:
    void Awake() override;

private:
    engine::AudioSource* GetAudioSource();
    bool _InUse(const engine::ObjectRef<engine::AudioSource>& source) const;
    engine::FrameTask _LoadAndPlay(engine::ObjectRef<engine::AudioSource> source, std::string soundName, float delay);
    engine::FrameTask _PlayAndStop(engine::ObjectRef<engine::AudioSource> source, std::string soundName, float delay);
};

}  // namespace host
