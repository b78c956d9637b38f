#pragma once
// RectTransformUtility: screen points against rect transforms, for overlay canvases (no
// camera): a screen point (pixels, origin bottom-left) is the world point (x, y, 0) looked at
// along +z, so it is projected along z onto the rect's plane. A rect seen edge-on (its plane
// parallel to z) contains no point.
// Threading: main thread only.
#include "engine/core/RectTransform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class RectTransformUtility {
public:
    // The point in rect's local space; false when the plane cannot be reached.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint);
    // The point on rect's plane in world space; false when the plane cannot be reached.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector3& worldPoint);
    // Inside the rect (min edges inclusive, max edges exclusive).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
    // The screen point of a world point (overlay: its x and y).
    static Vector2 WorldToScreenPoint(Vector3 worldPoint) { return {worldPoint.x, worldPoint.y}; }
    // The rect's corners in screen space, as a screen-aligned bounding rect.
    static Rect GetScreenRect(const RectTransform* rect);
    // Snaps a point to whole screen pixels (pixel-perfect canvases).
    static Vector2 PixelAdjustPoint(Vector2 point) { return {Mathf::Round(point.x), Mathf::Round(point.y)}; }
};

}  // namespace engine
