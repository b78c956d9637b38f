/*
 * Hit tests run as a chain: the screen point becomes a ray along z, meets the rect's plane in
 * world space, moves into the rect's local space and is compared with its rectangle there. A
 * failure at the plane step ends the chain and leaves the output argument unwritten. The screen
 * bounds are computed separately, from the world corners.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector3& worldPoint) {
    if (!rect) return false;
    const Vector3 normal = rect->GetRotation() * Vector3(0, 0, -1);
    const Vector3 planePoint = rect->GetPosition();
    const Vector3 origin(screenPoint.x, screenPoint.y, 0);
    const Vector3 dir(0, 0, 1);
    // Solves the ray and plane equation for t. For an unrotated rect at z = 5 the normal is (0, 0,
    // -1), denom is -1 and the numerator is -5, so t = 5. A denom near zero means an edge-on
    // plane, where the division would blow up.
    float denom = Vector3::Dot(normal, dir);
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(normal, planePoint - origin) / denom;
    worldPoint = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, world)) return false;
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    return rect->GetRect().Contains(local);
}

Rect RectTransformUtility::GetScreenRect(const RectTransform* rect) {
    if (!rect) return {};
    Vector3 c[4];
    rect->GetWorldCorners(c);
    float xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
    for (int i = 1; i < 4; ++i) {
        xmin = std::fmin(xmin, c[i].x);
        xmax = std::fmax(xmax, c[i].x);
        ymin = std::fmin(ymin, c[i].y);
        ymax = std::fmax(ymax, c[i].y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

}  // namespace engine
