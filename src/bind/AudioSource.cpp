/*
 * Registers the AudioSource script class with its clip, playback, volume and rolloff members, plus
 * the two enums scripts pass to it as integers. Most members bind straight to the engine
 * component; lambdas step in where a value needs converting or checking, such as enums, clips and
 * curves. Clips arrive as shared pointers, so the source can share ownership of what a script
 * assigns. The base Component class must be registered first.
 */
#include "engine/world/audio/AudioSource.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAnimationCurve.h"

namespace host::bind {

namespace {
// Both PlayOneShot overloads pass their clip through here, because nil or a destroyed object
// converts to a null shared pointer; the clip property takes that null as it is.
std::shared_ptr<engine::AudioClip> NeedClip(std::shared_ptr<engine::AudioClip> c) {
    if (!c) throw std::invalid_argument("PlayOneShot needs a clip");
    return c;
}
// The 3 is the highest AudioSourceCurveType value registered below; a new curve type has to be
// added in both places.
engine::AudioSourceCurveType CurveType(int t) { return ToEnum<engine::AudioSourceCurveType>(t, 3, "AudioSourceCurveType"); }
}  // namespace

void AudioSource(lua_State* L) {
    using A = engine::AudioSource;
    using engine::AudioClip;
    auto& classes = script::LuaRuntime::From(L).Classes();
    // The highest value here, 2, is repeated as the limit in the rolloffMode setter, so the two
    // must change together.
    classes.RegisterEnum("AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}});
    classes.RegisterEnum("AudioSourceCurveType", {{"CustomRolloff", 0}, {"SpatialBlend", 1}, {"ReverbZoneMix", 2}, {"Spread", 3}});
    script::ClassBuilder<A, engine::Component>(L, "AudioSource")
        // reflection-table field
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
        .Property("rolloffMode", [](const A& a) { return static_cast<int>(a.rolloffMode); },
                  [](A& a, int m) { a.rolloffMode = ToEnum<engine::AudioRolloffMode>(m, 2, "AudioRolloffMode"); })
        .Property("dopplerLevel", &A::dopplerLevel, &A::dopplerLevel)
        .Property("stereoPan", &A::stereoPan, &A::stereoPan)
        // playback
        .Property("time", &A::GetTime, &A::SetTime)
        .ReadOnly("timeSamples", &A::GetTimeSamples)
        .ReadOnly("isPlaying", &A::IsPlaying)
        .ReadOnly("isPaused", &A::IsPaused)
        .ReadOnly("isWaiting", &A::IsWaiting)
        .Method("Play", [](A& a) { a.Play(); })
        .Method("PlayDelayed", &A::PlayDelayed)
        .Method("PlayScheduled", &A::PlayScheduled)
        .Method("PlayOneShot", [](A& a, std::shared_ptr<AudioClip> c) { a.PlayOneShot(NeedClip(std::move(c))); },
                [](A& a, std::shared_ptr<AudioClip> c, float v) { a.PlayOneShot(NeedClip(std::move(c)), v); })
        .Method("Stop", &A::Stop)
        .Method("Pause", &A::Pause)
        .Method("UnPause", &A::UnPause)
        // rolloff
        .Method("GetCustomCurve", [](const A& a, int t) { return std::make_unique<ScriptAnimationCurve>(a.GetCustomCurve(CurveType(t))); })
        .Method("SetCustomCurve", [](A& a, int t, const ScriptAnimationCurve& c) { a.SetCustomCurve(CurveType(t), c.curve); })
        .Method("GetAttenuation", &A::GetAttenuation)
        .Method("GetVolumeAt", &A::GetVolumeAt)
        .ReadOnly("effectiveVolume", &A::GetEffectiveVolume);
    // Lets go:AddComponent(AudioSource) construct the component even when the engine's type
    // registry does not list it.
    Addable<engine::AudioSource>();
}

}  // namespace host::bind
