#include "engine/world/audio/AudioListener.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The listener and the global audio settings: AudioListener.volume (0..1), AudioListener.pause,
// the audio clock (AudioListener.dspTime) and the active listener.
void AudioListener(lua_State* L) {
    using A = engine::AudioListener;
    script::ClassBuilder<A, engine::Component>(L, "AudioListener")
        .StaticProperty("volume", [] { return A::GetVolume(); }, [](float v) { A::SetVolume(v); })
        .StaticProperty("pause", [] { return A::IsPaused(); }, [](bool p) { A::SetPause(p); })
        .StaticReadOnly("dspTime", [] { return A::GetDspTime(); })
        .StaticReadOnly("active", [] { return A::GetActive(); });
    Addable<A>();
}

}  // namespace host::bind
