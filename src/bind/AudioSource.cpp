#include "engine/world/audio/AudioSource.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

namespace {
std::shared_ptr<engine::AudioClip> NeedClip(std::shared_ptr<engine::AudioClip> c) {
    if (!c) throw std::invalid_argument("PlayOneShot needs a clip");
    return c;
}
}  // namespace

void AudioSource(lua_State* L) {
    using A = engine::AudioSource;
    using engine::AudioClip;
    script::ClassBuilder<A, engine::Component>(L, "AudioSource")
        .Property("clip", [](const A& a) { return a.clip.get(); },
                  [](A& a, std::shared_ptr<AudioClip> c) { a.clip = std::move(c); })
        .Property("loop", &A::loop, &A::loop)
        .Property("mute", &A::mute, &A::mute)
        .Property("playOnAwake", &A::playOnAwake, &A::playOnAwake)
        .Property("volume", &A::GetVolume, &A::SetVolume)
        .Property("pitch", &A::GetPitch, &A::SetPitch)
        .Property("spatialBlend", &A::GetSpatialBlend, &A::SetSpatialBlend)
        .Property("priority", &A::GetPriority, &A::SetPriority)
        .Property("minDistance", &A::GetMinDistance, &A::SetMinDistance)
        .Property("maxDistance", &A::GetMaxDistance, &A::SetMaxDistance)
        .Property("time", &A::GetTime, &A::SetTime)
        .ReadOnly("isPlaying", &A::IsPlaying)
        .Method("Play", [](A& a) { a.Play(); })
        .Method("PlayDelayed", &A::PlayDelayed)
        .Method("PlayOneShot", [](A& a, std::shared_ptr<AudioClip> c) { a.PlayOneShot(NeedClip(std::move(c))); },
                [](A& a, std::shared_ptr<AudioClip> c, float v) { a.PlayOneShot(NeedClip(std::move(c)), v); })
        .Method("Stop", &A::Stop)
        .Method("Pause", &A::Pause)
        .Method("UnPause", &A::UnPause);
    Addable<engine::AudioSource>();
}

}  // namespace host::bind
