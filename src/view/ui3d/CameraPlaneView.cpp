/*
 * Projects the corners of a camera's viewport onto a plane and tests points against the resulting
 * outline. Awake builds the plane and a first set of corners; UpdateCorners repeats the projection
 * on that same plane, so callers refresh the corners after the camera moves and before they test
 * points.
 */
#include "view/ui3d/CameraPlaneView.h"

#include "engine/world/render/Camera.h"

namespace host {

using engine::Vector3;

void CameraPlaneView::Awake() {
    viewCamera = engine::Camera::GetMain();
    _plane = engine::Plane(Vector3::up(), planePoint);
    GetPlaneCorners(_plane, viewCamera.Get(), corners);
}

const std::vector<Vector3>& CameraPlaneView::UpdateCorners() {
    GetPlaneCorners(_plane, viewCamera.Get(), corners);
    return corners;
}

bool CameraPlaneView::GetPlaneCorners(const engine::Plane& plane, const engine::Camera* camera,
                                      std::vector<Vector3>& out) {
    static constexpr float kViewport[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Filled before the camera check, so the caller finds four entries even when the result is
    // false.
    out.assign(4, Vector3::zero());
    if (!camera) return false;
    for (int i = 0; i < 4; ++i) {
        const engine::Ray ray = camera->ViewportPointToRay(Vector3(kViewport[i][0], kViewport[i][1], 0));
        if (!GetRayPlaneIntersection(plane, ray, out[i])) return false;
    }
    return true;
}

bool CameraPlaneView::GetRayPlaneIntersection(const engine::Plane& plane, const engine::Ray& ray,
                                              Vector3& intersection) {
    // Scripts may have set a direction of any length: measure the distance along a unit one.
    const engine::Ray unit(ray.origin, ray.direction);
    float distance = 0;
    if (plane.Raycast(unit, distance)) {
        intersection = unit.origin + unit.direction * distance;
        return true;
    }
    intersection = Vector3::zero();
    return false;
}

bool CameraPlaneView::IsPointInPolygon(Vector3 point, const std::vector<Vector3>& polygon) {
    bool inside = false;
    const std::size_t n = polygon.size();
    // j trails i by one and starts at the last vertex, which brings in the closing edge. For an
    // empty polygon n - 1 wraps round, but the loop body does not run.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector3& a = polygon[i];
        const Vector3& b = polygon[j];
        // The first test passes only if the edge's ends lie on different sides of point.z, which
        // also keeps the divisor from being zero. For an edge from (0, 0) to (4, 4) and the point
        // (1, 2), the crossing is at x = 2, and 1 < 2 flips the result.
        if ((a.z > point.z) != (b.z > point.z) && point.x < a.x + (b.x - a.x) * (point.z - a.z) / (b.z - a.z))
            inside = !inside;
    }
    return inside;
}

}  // namespace host
