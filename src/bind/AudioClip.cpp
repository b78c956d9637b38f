/*
 * Registers the AudioClip script class, exposing a clip's length, sample count, channels and
 * frequency as read-only values taken from the engine's getters.
 */
#include "engine/asset/AudioClip.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void AudioClip(lua_State* L) {
    using A = engine::AudioClip;
    script::ClassBuilder<A, engine::Object>(L, "AudioClip")
        .ReadOnly("length", &A::Length)
        .ReadOnly("samples", &A::Samples)
        .ReadOnly("channels", &A::Channels)
        .ReadOnly("frequency", &A::Frequency);
}

}  // namespace host::bind
