/*
 * Registers the box collider for Lua on top of the Collider base class, with its center and size
 * readable and writable.
 */
#include "engine/world/physics/BoxCollider.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void BoxCollider(lua_State* L) {
    using C = engine::BoxCollider;
    script::ClassBuilder<C, engine::Collider>(L, "BoxCollider")
        // reflection-table field
        .Property("center", &C::center, &C::center)
        .Property("size", &C::size, &C::size);
    Addable<C>();
}

}  // namespace host::bind
