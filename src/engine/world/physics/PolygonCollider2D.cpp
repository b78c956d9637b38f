/*
 * Finds which polygon lies under a world point. Each collider puts itself in a shared list when
 * constructed and takes itself out when destroyed, so FindAt can walk the live ones in creation
 * order. FindAt drops those on other layers, then OverlapPoint moves the point into the object's
 * local space and ContainsLocal counts edge crossings there.
 */
#include "engine/world/physics/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"

namespace engine {

namespace {
std::vector<PolygonCollider2D*>& Registry() {
    static std::vector<PolygonCollider2D*> polygons;
    return polygons;
}
}  // namespace

PolygonCollider2D::PolygonCollider2D() { Registry().push_back(this); }

PolygonCollider2D::~PolygonCollider2D() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
    const std::size_t n = points.size();
    if (n < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 a = points[i] + offset, b = points[j] + offset;
        // Half-open in y so a vertex on the scan line is counted once.
        if ((a.y > p.y) != (b.y > p.y)) {
            // x where the edge meets the horizontal line through p. The y values differ here, so
            // the division is never by zero. For p (0, 0) and the edge x = 0.5 of the default
            // square, x is 0.5 and the point's state flips once.
            float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

bool PolygonCollider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!IsActiveAndEnabled()) return false;
    const Transform* t = GetTransform();
    Plane plane(t->Forward(), t->GetPosition());
    // Where world Z through the point meets the object's plane.
    float dz = plane.normal.z;
    if (std::fabs(dz) < 1e-6f) return false;  // the polygon is seen edge-on
    Vector3 onZ0{worldPoint.x, worldPoint.y, 0};
    // Solves normal · (x, y, z) + distance = 0 for z, with x and y held at the world point.
    float z = -(plane.normal.x * onZ0.x + plane.normal.y * onZ0.y + plane.distance) / dz;
    Vector3 local = t->InverseTransformPoint({worldPoint.x, worldPoint.y, z});
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    return ContainsLocal({local.x, local.y});
}

PolygonCollider2D* PolygonCollider2D::FindAt(Vector2 worldPoint, int layerMask) {
    std::vector<PolygonCollider2D*> polygons = Registry();
    for (PolygonCollider2D* p : polygons) {
        int layer = p->GetGameObject()->GetLayer();
        // The cast to unsigned keeps the shift free of sign bits; mask 5 lets layers 0 and 2
        // through.
        if (((static_cast<unsigned>(layerMask) >> layer) & 1u) == 0) continue;
        if (p->OverlapPoint(worldPoint)) return p;
    }
    return nullptr;
}

}  // namespace engine
