/*
 * Exposes two static functions of host::Teach to scripts, on a class derived from UIBehaviour.
 */
#include "view/teach/Teach.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Teach(lua_State* L) {
    using T = host::Teach;
    script::ClassBuilder<T, engine::UIBehaviour>(L, "Teach")
        .Static("Init", &T::Init)
        .Static("SetTeach", &T::SetTeach);
}

}  // namespace host::bind
