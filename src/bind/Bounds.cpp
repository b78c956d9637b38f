/*
 * Exposes the engine's box to Lua as a value class. Most entries forward straight to engine
 * members, while the setters for size, min and max are lambdas that rewrite the box through
 * extents or SetMinMax.
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

// An axis-aligned box (renderer and collider bounds). IntersectRay returns the hit flag and
// the distance along the ray: local hit, d = b:IntersectRay(ray).
void Bounds(lua_State* L) {
    using B = engine::Bounds;
    using engine::Vector3;
    // Setting size stores half of it in extents and leaves center alone, so a size of (2, 4, 6)
    // gives extents of (1, 2, 3). Setting min or max passes the opposite corner back as it was.
    script::ClassBuilder<B>(L, "Bounds")
        .Constructor([] { return B(); }, [](Vector3 center, Vector3 size) { return B(center, size); })
        .Property("center", &B::center, &B::center)
        .Property("extents", &B::extents, &B::extents)
        .Property("size", &B::size, [](B& b, Vector3 s) { b.extents = s * 0.5f; })
        .Property("min", &B::min, [](B& b, Vector3 m) { b.SetMinMax(m, b.max()); })
        .Property("max", &B::max, [](B& b, Vector3 m) { b.SetMinMax(b.min(), m); })
        .Method("SetMinMax", &B::SetMinMax)
        .Method("Contains", &B::Contains)
        .Method("Encapsulate", [](B& b, Vector3 p) { b.Encapsulate(p); }, [](B& b, const B& o) { b.Encapsulate(o); })
        .Method("Expand", &B::Expand)
        .Method("Intersects", &B::Intersects)
        .Method("ClosestPoint", &B::ClosestPoint)
        .Method("SqrDistance", &B::SqrDistance)
        .Method("IntersectRay", [](const B& b, const engine::Ray& r) {
            float d = 0;
            bool hit = b.IntersectRay(r, d);
            // A miss reports 0 whatever the call left in d, so 0 alone does not tell a miss from a
            // hit.
            return std::make_tuple(hit, hit ? d : 0.0f);
        })
        .Equality()
        .ToString([](const B& b) {
            return fmt::format("Center: ({:.2f}, {:.2f}, {:.2f}), Extents: ({:.2f}, {:.2f}, {:.2f})", b.center.x, b.center.y,
                               b.center.z, b.extents.x, b.extents.y, b.extents.z);
        });
}

}  // namespace host::bind
