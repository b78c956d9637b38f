/*
 * Exposes the engine's audio source to Lua as a class derived from Component. Properties and
 * methods forward to the engine object, while clips arrive from scripts as raw pointers and must
 * be turned into shared ones before the source can hold them. Assigning the clip property does
 * that through ShareClip.
 */
#include "engine/world/audio/AudioSource.h"

#include "net/HttpHelper.h"
#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

namespace {
// A downloaded clip is kept by the web helper that handed it out; the rest come from bundles.
std::shared_ptr<engine::AudioClip> ShareClip(engine::AudioClip* c) {
    // Assigning nil from a script ends up here and clears the source's clip.
    if (!c) return nullptr;
    // Downloads are looked up first because they do not come from a bundle; SharedAsset handles
    // whatever the helper does not recognise.
    if (auto downloaded = HttpHelper::FindAudioClip(c)) return downloaded;
    return SharedAsset(c);
}
}  // namespace

void AudioSource(lua_State* L) {
    using A = engine::AudioSource;
    using engine::AudioClip;
    // PlayOneShot has two overloads, the second taking a volume, and its clip is a reference
    // rather than a pointer that may be null.
    script::ClassBuilder<A, engine::Component>(L, "AudioSource")
        .Property("clip", [](const A& a) { return a.clip.get(); }, [](A& a, AudioClip* c) { a.clip = ShareClip(c); })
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
        .Method("PlayOneShot", [](A& a, AudioClip& c) { a.PlayOneShot(SharedAsset(&c)); },
                [](A& a, AudioClip& c, float v) { a.PlayOneShot(SharedAsset(&c), v); })
        .Method("Stop", &A::Stop)
        .Method("Pause", &A::Pause)
        .Method("UnPause", &A::UnPause);
    Addable<engine::AudioSource>();
}

}  // namespace host::bind
