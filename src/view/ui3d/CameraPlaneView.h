#pragma once
// CameraPlaneView: where a camera's view meets a horizontal ground plane, and whether a point on
// the ground lies inside that area (is on screen).
//
// The corners are the hits of the rays through the viewport's corners (0,0), (1,0), (1,1),
// (0,1) (bottom left, bottom right, top right, top left) on the plane; a perspective camera's
// rays fan out from its position, an orthographic camera's run parallel. A ray that misses
// (parallel, or the plane behind it, as for the upper corners of a camera looking above the
// horizon) ends the computation: the result is false and that corner and the later ones stay
// zero. The point test is even-odd in x and z; y is ignored.
//
// The component's plane faces straight up through `planePoint` and is fixed on creation;
// `corners` changes on creation and on UpdateCorners only. `viewCamera` starts as the main
// camera; without a camera the corners are all zero and the result false.
// Ownership: a component; the camera by handle. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace host {

class CameraPlaneView : public engine::Component {
public:
    // Serialized (and script-visible).
    engine::ObjectRef<engine::Camera> viewCamera;
    engine::Vector3 planePoint{0, 0, 0};
    std::vector<engine::Vector3> corners;

    const char* TypeName() const override { return "CameraPlaneView"; }

    // Recomputes `corners` from the plane and viewCamera and returns them.
    const std::vector<engine::Vector3>& UpdateCorners();
    // IsPointInPolygon(point, corners).
    bool IsPointInPolygon(engine::Vector3 point) const { return IsPointInPolygon(point, corners); }
    const engine::Plane& GetPlane() const { return _plane; }

    static bool GetPlaneCorners(const engine::Plane& plane, const engine::Camera* camera,
                                std::vector<engine::Vector3>& out);
    static bool GetPlaneCorners(engine::Vector3 normal, engine::Vector3 point, const engine::Camera* camera,
                                std::vector<engine::Vector3>& out) {
        return GetPlaneCorners(engine::Plane(normal, point), camera, out);
    }
    // True with the hit when the ray meets the plane at a distance of 0 or more; false with the
    // zero vector for a parallel ray or a plane behind the origin.
    static bool GetRayPlaneIntersection(const engine::Plane& plane, const engine::Ray& ray,
                                        engine::Vector3& intersection);
    static bool GetRayPlaneIntersection(engine::Vector3 normal, engine::Vector3 point, const engine::Ray& ray,
                                        engine::Vector3& intersection) {
        return GetRayPlaneIntersection(engine::Plane(normal, point), ray, intersection);
    }
    // Even-odd crossing test in the ground plane (x and z); an empty polygon gives false. A
    // point exactly on an edge may count either way.
    static bool IsPointInPolygon(engine::Vector3 point, const std::vector<engine::Vector3>& polygon);

protected:
    void Awake() override;

private:
    engine::Plane _plane;
};

}  // namespace host
