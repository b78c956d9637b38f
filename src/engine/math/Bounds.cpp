/*
 * Tests a ray against an axis-aligned box by narrowing one interval, [tNear, tFar], axis by axis;
 * a miss sets distance to 0.
 */
#include "engine/math/Bounds.h"

#include <cmath>

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slab test: intersect the ray's parameter interval with each axis' slab.
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const Vector3 mn = min(), mx = max();
    const float lo[3] = {mn.x, mn.y, mn.z};
    const float hi[3] = {mx.x, mx.y, mx.z};
    float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab would divide by nearly zero; it misses unless its origin
        // already lies between the faces.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                distance = 0;
                return false;
            }
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        // An empty interval is a miss; a negative tFar puts the whole box behind the origin.
        if (tNear > tFar || tFar < 0) {
            distance = 0;
            return false;
        }
    }
    distance = tNear > 0 ? tNear : 0;
    return true;
}

}  // namespace engine
