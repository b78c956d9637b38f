#pragma once
// ScriptRaycastHit: a raycast hit as scripts keep it ("RaycastHit"), a value type. The collider
// is a handle, so a hit held past its collider's life reads nil instead of touching freed
// memory. Physics.Raycast and Collider:Raycast return one with their hit flag.
#include "engine/world/physics/Collider.h"
#include "engine/world/physics/RaycastHit.h"
#include "script/lua/ValueTypeTraits.h"

namespace host {

struct ScriptRaycastHit {
    engine::Vector3 point;
    engine::Vector3 normal;
    float distance = 0;
    engine::ObjectRef<engine::Collider> collider;

    static ScriptRaycastHit From(const engine::RaycastHit& h) { return {h.point, h.normal, h.distance, h.collider}; }
};

}  // namespace host

namespace script {
GH_SCRIPT_VALUE_TYPE(host::ScriptRaycastHit);
}
