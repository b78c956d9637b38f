/*
 * Binds the sphere collider's centre and radius as writable fields; everything else a script can
 * use comes from the Collider base.
 */
#include "engine/world/physics/SphereCollider.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void SphereCollider(lua_State* L) {
    using C = engine::SphereCollider;
    script::ClassBuilder<C, engine::Collider>(L, "SphereCollider")
        // reflection-table field
        .Property("center", &C::center, &C::center)
        .Property("radius", &C::radius, &C::radius);
    Addable<C>();
}

}  // namespace host::bind
