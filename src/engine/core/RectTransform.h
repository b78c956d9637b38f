#pragma once
// RectTransform: a Transform for UI that places a rectangle inside its parent's rectangle.
//
// The anchors (normalised points of the parent rect) and sizeDelta give the size; the pivot is
// the normalised point of this rect that sits at the local position; anchoredPosition is the
// pivot's offset from the anchor reference point. The local x and y are derived from these
// fields on every read (nothing cached); setting the local position writes anchoredPosition.
// A RectTransform without a RectTransform parent uses the screen rect (0,0)-(screen size).
// Threading: main thread only.
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform final : public Transform {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    RectTransform();
    const char* TypeName() const override { return "RectTransform"; }

    // Size of the parent rect for roots and objects under a plain Transform.
    static Vector2 GetScreenSize();
    static void SetScreenSize(Vector2 size);  // default 1280x720

    // The rect in local space: its position is -pivot * size.
    Rect GetRect() const;
    // The parent's rect (in the parent's local space) this one anchors to.
    Rect GetParentRect() const;
    // Sets sizeDelta so the rect has `size` on the axis with the current anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;

    Vector3 GetAnchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 p);
    // Offsets of the rect's corners from their anchors.
    Vector2 GetOffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 GetOffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // x and y of the local position derived from the anchoring; z as stored.
    Vector3 ComputeLocalPosition() const;
    // Writes anchoredPosition (and z) so the local position becomes p.
    void ApplyLocalPosition(Vector3 p);
};

}  // namespace engine
