/*
 * Places a local sphere in the world and intersects rays with it. The bounds and the ray test both
 * start from the same world centre and radius, so they agree under any scale.
 */
#include "engine/world/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

Vector3 SphereCollider::GetWorldCenter() const { return GetTransform()->TransformPoint(center); }

float SphereCollider::GetWorldRadius() const {
    Vector3 s = GetTransform()->GetLossyScale();
    return std::fabs(radius) * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::GetBounds() const { return Bounds(GetWorldCenter(), Vector3::one() * (2 * GetWorldRadius())); }

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 c = GetWorldCenter();
    float r = GetWorldRadius();
    Vector3 oc = ray.origin - c;
    float cc = oc.SqrMagnitude() - r * r;
    if (cc <= 0 || ray.direction.SqrMagnitude() == 0) return false;  // origin inside: no hit
    float b = Vector3::Dot(oc, ray.direction);
    // Reduced discriminant of t² + 2bt + cc = 0, which holds for a unit-length direction. From (0,
    // 0, -5) along +Z at a unit sphere on the origin, b = -5, cc = 24, disc = 1 and t = 4.
    float disc = b * b - cc;
    if (b > 0 || disc < 0) return false;  // pointing away, or passing by
    float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = (hit.point - c).Normalized();
    hit.collider = const_cast<SphereCollider*>(this);
    return true;
}

}  // namespace engine
