/*
 * Registers ButtonSound for Lua as a component class, binding no members of its own.
 */
#include "res/ButtonSound.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void ButtonSound(lua_State* L) {
    script::ClassBuilder<host::ButtonSound, engine::Component>(L, "ButtonSound");
    Addable<host::ButtonSound>();
}

}  // namespace host::bind
