/*
 * Computes bounds and ray hits for a one-sided plane through the object's position, facing along
 * its up axis. Both methods branch on IsInfinite: a finite plane is a rectangle in local x and z,
 * so its corners and limits go through the transform.
 */
#include "engine/world/physics/PlaneCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Plane.h"

namespace engine {

namespace {
constexpr float kInfiniteExtent = 1e9f;
}  // namespace

Bounds PlaneCollider::GetBounds() const {
    const Transform* t = GetTransform();
    if (IsInfinite()) {
        Vector3 n = t->Up();
        Vector3 ext{kInfiniteExtent, kInfiniteExtent, kInfiniteExtent};
        // Flat along the normal when the plane is axis-aligned.
        if (std::fabs(n.x) > 0.9999f) ext.x = 0;
        if (std::fabs(n.y) > 0.9999f) ext.y = 0;
        if (std::fabs(n.z) > 0.9999f) ext.z = 0;
        // Bounds takes a full size, hence the doubling. With up along y, the box has no height and
        // spans kInfiniteExtent to each side in x and z.
        return Bounds(t->GetPosition(), ext * 2.0f);
    }
    // The second component of size runs along local z, not y.
    float hx = std::fabs(size.x) * 0.5f, hz = std::fabs(size.y) * 0.5f;
    Bounds out(t->TransformPoint({-hx, 0, -hz}), Vector3::zero());
    out.Encapsulate(t->TransformPoint({hx, 0, -hz}));
    out.Encapsulate(t->TransformPoint({-hx, 0, hz}));
    out.Encapsulate(t->TransformPoint({hx, 0, hz}));
    return out;
}

bool PlaneCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform* t = GetTransform();
    Vector3 n = t->Up();
    // A ray straight down onto an upward plane has a dot product of -1 and goes on.
    if (Vector3::Dot(ray.direction, n) >= -1e-6f) return false;  // from below, or parallel
    Plane plane(n, t->GetPosition());
    float enter = 0;
    if (!plane.Raycast(ray, enter) || enter > maxDistance) return false;
    Vector3 p = ray.GetPoint(enter);
    if (!IsInfinite()) {
        // Testing in local space lets the rectangle turn and scale with the object.
        Vector3 local = t->InverseTransformPoint(p);
        if (std::fabs(local.x) > std::fabs(size.x) * 0.5f || std::fabs(local.z) > std::fabs(size.y) * 0.5f)
            return false;
    }
    hit.distance = enter;
    hit.point = p;
    hit.normal = n;
    hit.collider = const_cast<PlaneCollider*>(this);
    return true;
}

}  // namespace engine
