#include "engine/world/physics/PolygonCollider2D.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A 2-D outline for point tests: points (local, a sequence of Vector2), OverlapPoint(world
// point), and PolygonCollider2D.FindAt(world point, layer mask) for the collider under a point.
void PolygonCollider2D(lua_State* L) {
    using C = engine::PolygonCollider2D;
    script::ClassBuilder<C, engine::Component>(L, "PolygonCollider2D")
        // reflection-table field
        .Property("points", &C::points, &C::points)
        .Property("offset", &C::offset, &C::offset)
        .Property("isTrigger", &C::isTrigger, &C::isTrigger)
        .ReadOnly("pointCount", &C::GetPointCount)
        .Method("OverlapPoint", &C::OverlapPoint)
        .Static("FindAt", [](engine::Vector2 p, std::optional<int> mask) { return C::FindAt(p, mask.value_or(-1)); });
    Addable<C>();
}

}  // namespace host::bind
