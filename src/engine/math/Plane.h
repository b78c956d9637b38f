#pragma once
// Plane: the points p with Dot(normal, p) + distance == 0; normal is unit length. The
// positive side is the one the normal points to.
#include "engine/math/Ray.h"

namespace engine {

struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0;

    Plane() = default;
    // Through `point`, facing `normal` (normalised).
    Plane(Vector3 normal_, Vector3 point) : normal(normal_.Normalized()), distance(-Vector3::Dot(normal, point)) {}
    Plane(Vector3 normal_, float distance_) : normal(normal_.Normalized()), distance(distance_) {}
    // Through three points; normal = Normalized(Cross(b - a, c - a)).
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

    // Signed distance: positive on the normal's side.
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0; }
    Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
    Plane Flipped() const { return Plane(-normal, -distance); }

    // Intersects the ray with the plane. True with `enter` >= 0 the distance along the ray
    // when it hits in front of its origin. False for a parallel ray (enter = 0) or a hit
    // behind the origin (enter = that negative distance).
    bool Raycast(const Ray& ray, float& enter) const {
        float denom = Vector3::Dot(ray.direction, normal);
        float num = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Abs(denom) < 1e-6f) {
            enter = 0;
            return false;
        }
        enter = num / denom;
        return enter >= 0;
    }
};

}  // namespace engine
