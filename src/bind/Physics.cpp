#include "engine/world/physics/Physics.h"

#include "engine/world/physics/Collider.h"
#include "engine/world/physics/RaycastHit.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

// A hit as scripts keep it: the collider as a handle, so a hit held past its collider's life
// reads nil instead of touching freed memory.
struct Hit {
    engine::Vector3 point;
    engine::Vector3 normal;
    float distance = 0;
    engine::ObjectRef<engine::Collider> collider;
};

Hit ToHit(const engine::RaycastHit& h) { return {h.point, h.normal, h.distance, h.collider}; }

}  // namespace
}  // namespace host::bind

namespace script {
GH_SCRIPT_VALUE_TYPE(host::bind::Hit);
}

namespace host::bind {

// Physics.Raycast returns the hit flag and the hit: local ok, hit = Physics.Raycast(o, d, ...).
void Physics(lua_State* L) {
    using P = engine::Physics;
    using engine::RaycastHit;
    using engine::Vector3;
    script::ClassBuilder<engine::Collider, engine::Component>(L, "Collider");
    script::ClassBuilder<Hit>(L, "RaycastHit")
        .ReadOnly("point", &Hit::point)
        .ReadOnly("normal", &Hit::normal)
        .ReadOnly("distance", &Hit::distance)
        .ReadOnly("collider", &Hit::collider)
        .ReadOnly("transform", [](const Hit& h) { return h.collider.Get() ? h.collider.Get()->GetTransform() : nullptr; })
        .ReadOnly("gameObject", [](const Hit& h) { return h.collider.Get() ? h.collider.Get()->GetGameObject() : nullptr; });
    auto cast = [](Vector3 o, Vector3 d, float dist, int mask) {
        RaycastHit hit;
        bool ok = P::Raycast(o, d, hit, dist, mask);
        return std::make_tuple(ok, ToHit(hit));
    };
    script::ClassBuilder<StaticClass<P>>(L, "Physics")
        .Static("Raycast", [cast](Vector3 o, Vector3 d) { return cast(o, d, P::kInfinity, P::kDefaultRaycastLayers); },
                [cast](Vector3 o, Vector3 d, float dist) { return cast(o, d, dist, P::kDefaultRaycastLayers); },
                [cast](Vector3 o, Vector3 d, float dist, int mask) { return cast(o, d, dist, mask); })
        .Static("RaycastAll", [](Vector3 o, Vector3 d, std::optional<float> dist, std::optional<int> mask) {
            std::vector<Hit> out;
            for (const RaycastHit& h : P::RaycastAll(o, d, dist.value_or(P::kInfinity), mask.value_or(P::kDefaultRaycastLayers)))
                out.push_back(ToHit(h));
            return out;
        });
}

}  // namespace host::bind
