#include "engine/world/physics/Collider.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptRaycastHit.h"

namespace host::bind {

// The base of the 3-D colliders. c:Raycast(ray, maxDistance) returns the hit flag and the hit,
// like Physics.Raycast, for this collider alone.
void Collider(lua_State* L) {
    using C = engine::Collider;
    script::ClassBuilder<C, engine::Component>(L, "Collider")
        // reflection-table field
        .Property("isTrigger", &C::isTrigger, &C::isTrigger)
        .ReadOnly("bounds", &C::GetBounds)
        .Method("Raycast", [](const C& c, const engine::Ray& ray, float maxDistance) {
            engine::RaycastHit hit;
            bool ok = c.Raycast(ray, maxDistance, hit);
            return std::make_tuple(ok, ScriptRaycastHit::From(hit));
        });
}

}  // namespace host::bind
