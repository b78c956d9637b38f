/*
 * Binds the plane value type with its fields, point tests and ray test. The three constructors are
 * told apart by their arguments: a normal with a point, a normal with a number, or three points.
 */
#include "engine/math/Plane.h"

#include <tuple>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Plane(lua_State* L) {
    using engine::Vector3;
    using P = engine::Plane;
    script::ClassBuilder<P>(L, "Plane")
        .Constructor([](Vector3 normal, Vector3 point) { return P(normal, point); },
                     [](Vector3 normal, float distance) { return P(normal, distance); },
                     [](Vector3 a, Vector3 b, Vector3 c) { return P(a, b, c); })
        .Property("normal", &P::normal, &P::normal)
        .Property("distance", &P::distance, &P::distance)
        .ReadOnly("flipped", &P::Flipped)
        .Method("GetDistanceToPoint", &P::GetDistanceToPoint)
        .Method("GetSide", &P::GetSide)
        .Method("ClosestPointOnPlane", &P::ClosestPointOnPlane)
        // The hit, then the distance along the ray (negative when the plane lies behind).
        .Method("Raycast", [](const P& p, const engine::Ray& ray) {
            // The engine fills this through a reference, and Lua gets it as a second result. It is
            // returned on a miss too, so the flag alone says whether the ray hit.
            float enter = 0;
            bool hit = p.Raycast(ray, enter);
            return std::make_tuple(hit, enter);
        });
}

}  // namespace host::bind
