/*
 * Exposes CameraPlaneView to Lua, with corner data held by the component and static helpers that
 * need no instance. Each static comes in two forms, one taking a Plane and one taking a normal and
 * a point, and both forms return results of the same shape.
 */
#include "view/ui3d/CameraPlaneView.h"

#include <tuple>

#include "engine/world/render/Camera.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The out parameters of the statics come back as extra results: the success flag first, then
// the corners (or the hit).
void CameraPlaneView(lua_State* L) {
    using V = host::CameraPlaneView;
    using engine::Camera;
    using engine::Plane;
    using engine::Ray;
    using engine::Vector3;
    using Corners = std::vector<Vector3>;
    // With a point alone, IsPointInPolygon asks the component; with a polygon as well, it tests
    // that list and ignores the component it was called on.
    script::ClassBuilder<V, engine::Component>(L, "CameraPlaneView")
        .Method("UpdateCorners", [](V& v) { return v.UpdateCorners(); })
        .Method("IsPointInPolygon", [](const V& v, Vector3 p) { return v.IsPointInPolygon(p); },
                [](const V&, Vector3 p, const Corners& polygon) { return V::IsPointInPolygon(p, polygon); })
        .Property("viewCamera", &V::viewCamera, &V::viewCamera)
        .Property("planePoint", &V::planePoint, &V::planePoint)
        .Property("corners", &V::corners, &V::corners)
        .Static("GetPlaneCorners",
                [](const Plane& plane, Camera* camera) {
                    Corners corners;
                    bool ok = V::GetPlaneCorners(plane, camera, corners);
                    // The list is returned even when ok is false, and then holds whatever the call
                    // left in it, so a script should test the flag and not the length.
                    return std::make_tuple(ok, corners);
                },
                [](Vector3 normal, Vector3 point, Camera* camera) {
                    Corners corners;
                    bool ok = V::GetPlaneCorners(normal, point, camera, corners);
                    return std::make_tuple(ok, corners);
                })
        .Static("GetRayPlaneIntersection",
                [](const Plane& plane, const Ray& ray) {
                    Vector3 hit;
                    // As with the corners, hit goes back to the script whatever ok says and means
                    // something only when ok is true.
                    bool ok = V::GetRayPlaneIntersection(plane, ray, hit);
                    return std::make_tuple(ok, hit);
                },
                [](Vector3 normal, Vector3 point, const Ray& ray) {
                    Vector3 hit;
                    bool ok = V::GetRayPlaneIntersection(normal, point, ray, hit);
                    return std::make_tuple(ok, hit);
                });
    Addable<V>();
}

}  // namespace host::bind
