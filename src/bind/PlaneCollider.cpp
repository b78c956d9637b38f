#include "engine/world/physics/PlaneCollider.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A plane through its object's position, facing its up axis; size (0, 0) is infinite.
void PlaneCollider(lua_State* L) {
    using C = engine::PlaneCollider;
    script::ClassBuilder<C, engine::Collider>(L, "PlaneCollider")
        // reflection-table field
        .Property("size", &C::size, &C::size)
        .ReadOnly("isInfinite", &C::IsInfinite);
    Addable<C>();
}

}  // namespace host::bind
