/*
 * Gives scripts ray queries against the physics world, together with the hit type and the trigger
 * enum they need. Each query comes as an origin and direction or as a ready ray; both forms meet
 * in one shared lambda, which fills in the optional arguments and calls the engine. Engine hits
 * are converted to ScriptRaycastHit before they reach a script, so RaycastHit in Lua is that type
 * and not the engine's.
 */
#include "engine/world/physics/Physics.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptRaycastHit.h"

namespace host::bind {
namespace {

engine::QueryTriggerInteraction Triggers(std::optional<int> t) {
    // Left out means 0, UseGlobal; 2 is the highest registered value, Collide.
    return ToEnum<engine::QueryTriggerInteraction>(t.value_or(0), 2, "QueryTriggerInteraction");
}

}  // namespace

// Physics.Raycast returns the hit flag and the hit: local ok, hit = Physics.Raycast(o, d, ...),
// or from a ray: Physics.Raycast(ray, dist, mask). Distance, layer mask and trigger handling
// (QueryTriggerInteraction) are optional.
void Physics(lua_State* L) {
    using P = engine::Physics;
    using engine::RaycastHit;
    using engine::Ray;
    using engine::Vector3;
    using Dist = std::optional<float>;
    using Mask = std::optional<int>;
    using Trig = std::optional<int>;
    script::LuaRuntime::From(L).Classes().RegisterEnum("QueryTriggerInteraction",
                                                       {{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}});
    script::ClassBuilder<ScriptRaycastHit>(L, "RaycastHit")
        .ReadOnly("point", &ScriptRaycastHit::point)
        .ReadOnly("normal", &ScriptRaycastHit::normal)
        .ReadOnly("distance", &ScriptRaycastHit::distance)
        .ReadOnly("collider", &ScriptRaycastHit::collider)
        .ReadOnly("transform", [](const ScriptRaycastHit& h) {
            // The collider is held through a handle that can be empty, as it may be after a miss,
            // so it is tested before its transform is read.
            return h.collider.Get() ? h.collider.Get()->GetTransform() : nullptr;
        })
        .ReadOnly("gameObject", [](const ScriptRaycastHit& h) {
            return h.collider.Get() ? h.collider.Get()->GetGameObject() : nullptr;
        });
    auto cast = [](const Ray& r, Dist dist, Mask mask, Trig t) {
        RaycastHit hit;
        // Raycast(o, d, 50) arrives with only the distance set, so it runs with 50, the default
        // layers and UseGlobal.
        bool ok = P::Raycast(r, hit, dist.value_or(P::kInfinity), mask.value_or(P::kDefaultRaycastLayers), Triggers(t));
        // The hit is returned even when ok is false, so scripts must test the flag before they use
        // it.
        return std::make_tuple(ok, ScriptRaycastHit::From(hit));
    };
    auto all = [](const Ray& r, Dist dist, Mask mask, Trig t) {
        std::vector<ScriptRaycastHit> out;
        for (const RaycastHit& h :
             P::RaycastAll(r, dist.value_or(P::kInfinity), mask.value_or(P::kDefaultRaycastLayers), Triggers(t)))
            out.push_back(ScriptRaycastHit::From(h));
        // No hits give an empty list, not null.
        return out;
    };
    // The lambdas are captured by value because scripts call these functions long after this one
    // has returned; a reference would dangle.
    script::ClassBuilder<StaticClass<P>>(L, "Physics")
        .Static("Raycast", [cast](Vector3 o, Vector3 d, Dist dist, Mask m, Trig t) { return cast(Ray(o, d), dist, m, t); },
                [cast](const Ray& r, Dist dist, Mask m, Trig t) { return cast(r, dist, m, t); })
        .Static("RaycastAll", [all](Vector3 o, Vector3 d, Dist dist, Mask m, Trig t) { return all(Ray(o, d), dist, m, t); },
                [all](const Ray& r, Dist dist, Mask m, Trig t) { return all(r, dist, m, t); })
        .StaticProperty("queriesHitTriggers", [] { return P::queriesHitTriggers; }, [](bool v) { P::queriesHitTriggers = v; })
        .StaticReadOnly("IgnoreRaycastLayer", [] { return P::kIgnoreRaycastLayer; })
        .StaticReadOnly("DefaultRaycastLayers", [] { return P::kDefaultRaycastLayers; })
        .StaticReadOnly("AllLayers", [] { return P::kAllLayers; });
}

}  // namespace host::bind
