/*
 * Gives Lua the effect pool component, with its instance methods and the static Create bound
 * straight to the C++ members.
 */
#include "res/EffectPool.h"

#include "engine/core/GameObject.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void EffectPool(lua_State* L) {
    using P = host::EffectPool;
    script::ClassBuilder<P, engine::Component>(L, "EffectPool")
        .Method("InitPool", &P::InitPool)
        .Method("PlayAutoDestroy", &P::PlayAutoDestroy)
        .Static("Create", &P::Create);
}

}  // namespace host::bind
