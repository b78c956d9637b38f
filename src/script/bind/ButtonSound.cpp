/*
 * Exposes the ButtonSound component to Lua with no members beyond those of its Component base.
 */
#include "res/ButtonSound.h"

#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

void ButtonSound(lua_State* L) {
    script::ClassBuilder<host::ButtonSound, engine::Component>(L, "ButtonSound");
    Addable<host::ButtonSound>();
}

}  // namespace host::bind
