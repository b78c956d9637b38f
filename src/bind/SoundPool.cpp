/*
 * Lets scripts play and stop sounds through the pool component, forwarding straight to its methods
 * and exposing no fields.
 */
#include "res/SoundPool.h"

#include "engine/world/audio/AudioSource.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void SoundPool(lua_State* L) {
    using P = host::SoundPool;
    script::ClassBuilder<P, engine::Component>(L, "SoundPool")
        .Method("Play", &P::Play)
        .Method("PlayAutoStop", &P::PlayAutoStop)
        .Method("Stop", &P::Stop);
}

}  // namespace host::bind
