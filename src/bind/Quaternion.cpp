/*
 * Binds the quaternion value type: raw components, derived read-only forms, and the static
 * builders and blends. Overloaded engine functions are wrapped in lambdas, one for each argument
 * list, and the rest are bound directly. Multiplication has two forms, quaternion by quaternion to
 * combine rotations and quaternion by vector to rotate the vector, so the quaternion has to stand
 * on the left. Text output has five decimals: Quaternion(0, 0, 0, 1) prints as (0.00000, 0.00000,
 * 0.00000, 1.00000).
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Quaternion(lua_State* L) {
    using Q = engine::Quaternion;
    using engine::Vector3;
    script::ClassBuilder<Q>(L, "Quaternion")
        .Constructor([] { return Q(); }, [](float x, float y, float z, float w) { return Q(x, y, z, w); })
        .Property("x", &Q::x, &Q::x)
        .Property("y", &Q::y, &Q::y)
        .Property("z", &Q::z, &Q::z)
        .Property("w", &Q::w, &Q::w)
        .ReadOnly("eulerAngles", &Q::EulerAngles)
        .ReadOnly("normalized", [](const Q& q) { return Q::Normalize(q); })
        .Static("Euler", [](float x, float y, float z) { return Q::Euler(x, y, z); }, [](Vector3 e) { return Q::Euler(e); })
        .Static("AngleAxis", &Q::AngleAxis)
        .Static("LookRotation", [](Vector3 f) { return Q::LookRotation(f); },
                [](Vector3 f, Vector3 up) { return Q::LookRotation(f, up); })
        .Static("FromToRotation", &Q::FromToRotation)
        .Static("Dot", &Q::Dot)
        .Static("Inverse", &Q::Inverse)
        .Static("Angle", &Q::Angle)
        .Static("Lerp", &Q::Lerp)
        .Static("Slerp", &Q::Slerp)
        .Static("RotateTowards", &Q::RotateTowards)
        .StaticReadOnly("identity", &Q::identity)
        .Meta("__mul", [](const Q& a, const Q& b) { return a * b; }, [](const Q& q, Vector3 v) { return q * v; })
        .Equality()
        .ToString([](const Q& q) { return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w); });
}

}  // namespace host::bind
