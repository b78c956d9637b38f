#include "engine/world/physics/BoxCollider.h"

#include <cmath>
#include <limits>

#include "engine/core/Transform.h"

namespace engine {

Bounds BoxCollider::GetBounds() const {
    Matrix4x4 m = GetTransform()->GetLocalToWorldMatrix();
    Bounds local(center, Vector3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)});
    Vector3 mn = local.min(), mx = local.max();
    Bounds out(m.MultiplyPoint3x4(mn), Vector3::zero());
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(m.MultiplyPoint3x4({(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z}));
    return out;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    // In local space the box is axis-aligned; the local direction is not normalised, so the
    // ray parameter stays the world distance.
    Matrix4x4 toLocal = GetTransform()->GetWorldToLocalMatrix();
    Vector3 o = toLocal.MultiplyPoint3x4(ray.origin);
    Vector3 d = toLocal.MultiplyVector(ray.direction);
    if (d.SqrMagnitude() == 0) return false;  // degenerate (zero-scale) transform
    const float half[3] = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    const float oc[3] = {o.x - center.x, o.y - center.y, o.z - center.z};
    const float dc[3] = {d.x, d.y, d.z};
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dc[i]) < 1e-12f) {
            if (oc[i] < -half[i] || oc[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - oc[i]) / dc[i];
        float t1 = (half[i] - oc[i]) / dc[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) return false;
    }
    // Starting inside (or behind the box) is no hit.
    if (axis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
    float n[3] = {0, 0, 0};
    n[axis] = dc[axis] > 0 ? -1.0f : 1.0f;
    // Normals go to world space through the inverse transpose of the local-to-world matrix.
    Vector3 wn{toLocal(0, 0) * n[0] + toLocal(1, 0) * n[1] + toLocal(2, 0) * n[2],
               toLocal(0, 1) * n[0] + toLocal(1, 1) * n[1] + toLocal(2, 1) * n[2],
               toLocal(0, 2) * n[0] + toLocal(1, 2) * n[1] + toLocal(2, 2) * n[2]};
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    hit.normal = wn.Normalized();
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

}  // namespace engine
