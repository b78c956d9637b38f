/*
 * Derives a UI rectangle from its parent's on each call. Size comes first, from the anchors and
 * sizeDelta; position then follows from the parent rect, the anchors, the pivot and
 * anchoredPosition. GetRect and GetParentRect call each other up the chain until a parent is
 * missing or is a plain Transform, where the shared screen size takes over. The setters invert the
 * getters' formulas, so the two must change together.
 */
#include "engine/core/RectTransform.h"

namespace engine {

namespace {
Vector2 gScreenSize{1280, 720};
}

RectTransform::RectTransform() { Set(kIsRect, true); }

Vector2 RectTransform::GetScreenSize() { return gScreenSize; }
void RectTransform::SetScreenSize(Vector2 size) { gScreenSize = size; }

Rect RectTransform::GetParentRect() const {
    // The cast relies on kIsRect, which the RectTransform constructor sets.
    if (const Transform* p = GetParent(); p && p->Has(kIsRect)) return static_cast<const RectTransform*>(p)->GetRect();
    return Rect(0, 0, gScreenSize.x, gScreenSize.y);
}

Rect RectTransform::GetRect() const {
    const Vector2 parentSize = GetParentRect().size();
    // With a parent 1280 wide, anchors at 0 and 1 and sizeDelta.x of -20, the width is 1260; a
    // pivot of 0.5 then puts the left edge at -630.
    const Vector2 size = Vector2::Scale(parentSize, anchorMax - anchorMin) + sizeDelta;
    return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Vector2 parentSize = GetParentRect().size();
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const Rect r = GetRect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    const Matrix4x4 m = GetLocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

// The pivot sits at the anchor reference point (the pivot-weighted point between the
// anchors, inside the parent rect) plus anchoredPosition.
Vector3 RectTransform::ComputeLocalPosition() const {
    const Rect pr = GetParentRect();
    const Vector2 anchor = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    const Vector2 ref = pr.position() + Vector2::Scale(pr.size(), anchor);
    const Vector2 xy = ref + anchoredPosition;
    return {xy.x, xy.y, _storedLocalPosition.z};
}

void RectTransform::ApplyLocalPosition(Vector3 p) {
    const Vector3 current = ComputeLocalPosition();
    // The anchor reference point doesn't depend on anchoredPosition, so adding the difference
    // lands exactly on p.
    anchoredPosition += Vector2(p.x - current.x, p.y - current.y);
    _storedLocalPosition.z = p.z;
}

Vector3 RectTransform::GetAnchoredPosition3D() const {
    return {anchoredPosition.x, anchoredPosition.y, _storedLocalPosition.z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 p) {
    anchoredPosition = {p.x, p.y};
    _storedLocalPosition.z = p.z;
}

Vector2 RectTransform::GetOffsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower corner and leaves the upper one in place. With pivot 0.5, sizeDelta 100 and
    // anchoredPosition 0 the offsets are -50 and 50; setting -30 gives d = 20, sizeDelta 80 and
    // anchoredPosition 10, so the upper offset stays 50.
    const Vector2 d = v - GetOffsetMin();
    sizeDelta -= d;
    anchoredPosition += Vector2::Scale(d, Vector2::one() - pivot);
}

Vector2 RectTransform::GetOffsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - GetOffsetMax();
    sizeDelta += d;
    anchoredPosition += Vector2::Scale(d, pivot);
}

}  // namespace engine
