/*
 * Moves a content rect inside a view in response to drags, the wheel, scrollbars, inertia and an
 * elastic spring. View and content are measured in the view's local space, a proposed move is
 * checked for gaps at the edges, and the corrected position is applied, which measures again and
 * may update items. LateUpdate runs the motion between inputs, derives velocity from the content's
 * travel, and reports changes to scrollbars and listeners. It stores the compared state last, so
 * each change is judged against the previous report.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring towards target (the classic closed-form approximation).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((target - current > 0.0f) == (output > target)) {  // overshoot: land on the target
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

// Grows content smaller than the view up to the view's size, moving the centre so that the pivot's
// side stays put. With a view 100 wide, content 60 wide and pivot.x 0, excess is 40 and the centre
// moves by +20, so the left edge does not move.
void AdjustBounds(const Bounds& view, Vector2 pivot, Vector3& size, Vector3& pos) {
    Vector3 excess = view.size() - size;
    if (excess.x > 0) {
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = view.size().x;
    }
    if (excess.y > 0) {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = view.size().y;
    }
}

}  // namespace

RectTransform* ScrollRect::GetViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetRectTransform();
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    // Resistance grows with distance and the result stays below viewSize: for a view of 100, a
    // stretch of 100 gives about 35.5. The sign of the stretch is kept.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}

Bounds ScrollRect::GetBounds() const {
    RectTransform* c = content.Get();
    RectTransform* view = GetViewRect();
    if (!c || !view) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    const Matrix4x4 toLocal = view->GetWorldToLocalMatrix();
    // Starting from inverted extremes lets the first corner set both ends. Corners are converted
    // one by one, so a content rect rotated or scaled relative to the view still gets a correct
    // box.
    Vector3 mn(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector3 mx = -mn;
    for (const Vector3& w : corners) {
        Vector3 p = toLocal.MultiplyPoint3x4(w);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    return Bounds::FromMinMax(mn, mx);
}

// Refreshes the cached view and content bounds that the offset, normalized position and scrollbar
// code read. With updateItems set, UpdateItems may change the content's children, and the bounds
// are then measured a second time after layout.
void ScrollRect::UpdateBounds(bool updateItems) {
    RectTransform* view = GetViewRect();
    if (!view) return;
    auto viewBounds = [view] {
        const Rect vr = view->GetRect();
        return Bounds(Vector3(vr.center().x, vr.center().y, 0), Vector3(vr.width, vr.height, 0));
    };
    _viewBounds = viewBounds();
    RectTransform* c = content.Get();
    _contentBounds = GetBounds();
    if (!c) return;
    if (updateItems && UpdateItems(_viewBounds, _contentBounds)) {
        // The layout places what changed now, so the bounds below are the content's real ones;
        // meshes and clipping wait for the frame's canvas update, the next thing to need them.
        struct Scope {
            bool& flag;
            explicit Scope(bool& f) : flag(f) { flag = true; }
            // The flag stops SetLayoutHorizontal and SetLayoutVertical from measuring again
            // halfway through this nested layout. The destructor clears it on every way out of the
            // block.
            ~Scope() { flag = false; }
        } scope(_layingOutItems);
        LayoutRebuilder::RebuildLayoutOf(c);
        _viewBounds = viewBounds();
        _contentBounds = GetBounds();
    }
    // Content smaller than the view behaves as if it filled it (anchored by its pivot).
    Vector3 size = _contentBounds.size();
    Vector3 pos = _contentBounds.center;
    AdjustBounds(_viewBounds, c->pivot, size, pos);
    _contentBounds = Bounds(pos, size);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    // The result is the correction to add to a move of delta so that no gap opens at an edge. For
    // a view from 0 to 100 and content from 0 to 300, a delta of +20 puts the content's minimum at
    // 20 and returns -20. An edge for which IsContentEnd is false gets no correction, so the
    // content can run on there.
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector3 mn = _contentBounds.min(), mx = _contentBounds.max();
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = _viewBounds.max().x - mx.x;
        float minOffset = _viewBounds.min().x - mn.x;
        if (minOffset < -0.001f && IsContentEnd(0, true)) offset.x = minOffset;
        else if (maxOffset > 0.001f && IsContentEnd(0, false)) offset.x = maxOffset;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = _viewBounds.max().y - mx.y;
        float minOffset = _viewBounds.min().y - mn.y;
        if (maxOffset > 0.001f && IsContentEnd(1, false)) offset.y = maxOffset;
        else if (minOffset < -0.001f && IsContentEnd(1, true)) offset.y = minOffset;
    }
    return offset;
}

// Moves the content without it counting as scrolling. The stored positions shift along with it;
// otherwise the next drag event would pull the content back, and LateUpdate would take the jump
// for velocity.
void ScrollRect::ShiftContent(Vector2 delta) {
    if (RectTransform* c = content.Get()) c->anchoredPosition += delta;
    _prevPosition += delta;
    _contentStartPosition += delta;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A locked axis keeps its current coordinate, whatever the caller worked out for it.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position != c->anchoredPosition) {
        c->anchoredPosition = position;
        // Measured again at once, because items may have to change for the new position and
        // callers read the cached bounds afterwards.
        UpdateBounds(true);
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // A press stops the inertia, even if no drag follows.
    _velocity = Vector2();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !content.Get()) return;
    UpdateBounds();
    _pointerStartLocalCursor = Vector2();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(GetViewRect(), eventData.position, _pointerStartLocalCursor);
    // Together with the start cursor this anchors the whole drag: OnDrag derives each position
    // from these two, so rounding errors do not pile up from event to event.
    _contentStartPosition = content->anchoredPosition;
    _dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    _dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerEventData::InputButton::Left || !IsActive() || !content.Get()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetViewRect(), eventData.position, local)) return;
    UpdateBounds();
    Vector2 position = _contentStartPosition + (local - _pointerStartLocalCursor);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The position already sits on the edge after adding the offset, and this lets part of the
        // overshoot back in. With a view of 100, an offset of -100 and a rubber scale of 1, the
        // content ends about 35.5 past the edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _viewBounds.size().x) * GetRubberScale();
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _viewBounds.size().y) * GetRubberScale();
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActive() || !content.Get()) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;  // wheel up shows what is above: the content moves down
    if (vertical && !horizontal) {
        // On a one-axis view the larger wheel component drives that axis, so a sideways wheel also
        // scrolls a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    if (eventData.IsScrolling()) _scrolling = true;
    Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
    // Elastic overshoot is left in place here, and LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
    UpdateBounds(true);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds(true);
    const float dt = Time::unscaledDeltaTime;
    Vector2 offset = CalculateOffset(Vector2());
    // A drag in progress owns the position, so spring and inertia wait for its release. A dt of
    // zero would make no progress.
    if (dt > 0 && !_dragging && (offset != Vector2() || _velocity != Vector2())) {
        Vector2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float speed = At(_velocity, axis);
                // After a wheel step in this frame the spring is three times slower, so it works
                // less against the wheel.
                float smoothTime = _scrolling ? elasticity * 3.0f : elasticity;
                float current = At(c->anchoredPosition, axis);
                At(position, axis) = SmoothDamp(current, current + At(offset, axis), speed, smoothTime, dt);
                // Speeds under 1 unit per second are dropped; otherwise the decay would go on for
                // ever without visible movement.
                if (std::fabs(speed) < 1) speed = 0;
                At(_velocity, axis) = speed;
            } else if (inertia) {
                // Raising the rate to the power dt makes the slowdown independent of frame rate:
                // two half frames reduce the speed as much as one whole frame.
                At(_velocity, axis) *= std::pow(decelerationRate, dt);
                if (std::fabs(At(_velocity, axis)) < 1) At(_velocity, axis) = 0;
                At(position, axis) += At(_velocity, axis) * dt;
            } else {
                At(_velocity, axis) = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checked against the move about to be made, so inertia stops at the edge instead of
            // passing it for a frame. The offset is also what the scrollbars receive below.
            offset = CalculateOffset(position - c->anchoredPosition);
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        // Taken from the content's real travel since the last stored position, so rubber-band
        // resistance lowers the release speed too. The blend weight is about one sixth at 60
        // frames per second.
        Vector2 newVelocity = (c->anchoredPosition - _prevPosition) / dt;
        _velocity = Vector2::Lerp(_velocity, newVelocity, dt * 10);
    }
    if (_viewBounds != _prevViewBounds || _contentBounds != _prevContentBounds || c->anchoredPosition != _prevPosition) {
        UpdateBounds(true);
        UpdateScrollbars(offset);
        onValueChanged.Invoke(GetNormalizedPosition());
        // Stored after the event, so a move made by a listener is part of the saved state and is
        // not reported again on the next frame.
        UpdatePrevData();
    }
    _UpdateScrollbarVisibility();
    _scrolling = false;
}

float ScrollRect::GetHorizontalNormalizedPosition() {
    UpdateBounds();
    const float cs = _contentBounds.size().x, vs = _viewBounds.size().x;
    // With nothing hidden the division below would be by zero or a negative length, so the answer
    // is just one end or the other.
    if (cs <= vs || Mathf::Approximately(cs, vs)) return _viewBounds.min().x > _contentBounds.min().x ? 1.0f : 0.0f;
    // With content 300 wide starting at -50 and a view 100 wide starting at 0, this is 50 / 200 =
    // 0.25.
    return (_viewBounds.min().x - _contentBounds.min().x) / (cs - vs);
}

float ScrollRect::GetVerticalNormalizedPosition() {
    UpdateBounds();
    const float cs = _contentBounds.size().y, vs = _viewBounds.size().y;
    if (cs <= vs || Mathf::Approximately(cs, vs)) return _viewBounds.min().y > _contentBounds.min().y ? 1.0f : 0.0f;
    return (_viewBounds.min().y - _contentBounds.min().y) / (cs - vs);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = At(_contentBounds.size(), axis) - At(_viewBounds.size(), axis);
    // The inverse of the normalized getters: 0.25 with 200 hidden places the content's minimum 50
    // below the view's. The local position then moves by the difference from the present minimum.
    const float contentMin = At(_viewBounds.min(), axis) - value * hidden;
    Vector3 local = c->GetLocalPosition();
    const float target = At(local, axis) + contentMin - At(_contentBounds.min(), axis);
    // The tolerance absorbs rounding when a scrollbar hands back a value it was just given, which
    // would otherwise nudge the content and stop its inertia.
    if (std::fabs(At(local, axis) - target) > 0.01f) {
        (axis == 0 ? local.x : local.y) = target;
        c->SetLocalPosition(local);
        At(_velocity, axis) = 0;
        UpdateBounds(true);
    }
}

void ScrollRect::UpdatePrevData() {
    RectTransform* c = content.Get();
    _prevPosition = c ? c->anchoredPosition : Vector2();
    _prevViewBounds = _viewBounds;
    _prevContentBounds = _contentBounds;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        const float cs = _contentBounds.size().x;
        // The handle shows the visible fraction and shrinks with overshoot: a view of 100 on
        // content of 400 gives 0.25, and 0.2 when stretched by 20. Empty content fills the bar.
        h->SetSize(cs > 0 ? Mathf::Clamp01((_viewBounds.size().x - std::fabs(offset.x)) / cs) : 1);
        h->SetValue(GetHorizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        const float cs = _contentBounds.size().y;
        v->SetSize(cs > 0 ? Mathf::Clamp01((_viewBounds.size().y - std::fabs(offset.y)) / cs) : 1);
        v->SetValue(GetVerticalNormalizedPosition());
    }
}

void ScrollRect::_UpdateScrollbarVisibility() {
    auto apply = [](Scrollbar* bar, ScrollbarVisibility vis, bool needed) {
        if (!bar || vis == ScrollbarVisibility::Permanent) return;
        GameObject* go = bar->GetGameObject();
        if (go->IsActiveSelf() != needed) go->SetActive(needed);
    };
    // The 0.01 margin keeps rounding from showing a bar for content that just fits.
    apply(horizontalScrollbar.Get(), horizontalScrollbarVisibility, _contentBounds.size().x > _viewBounds.size().x + 0.01f);
    apply(verticalScrollbar.Get(), verticalScrollbarVisibility, _contentBounds.size().y > _viewBounds.size().y + 0.01f);
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    // While a layout rebuild is running, forcing another canvas update would re-enter it, so the
    // bounds are then taken as they stand.
    if (!_hasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout()) Canvas::ForceUpdateCanvases();
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
    // Other stages are ignored because sizes are final after layout. Saving the state here keeps
    // the layout's own changes from being reported as a scroll by LateUpdate.
    if (executing != CanvasUpdate::PostLayout) return;
    UpdateBounds();
    UpdateScrollbars(Vector2());
    UpdatePrevData();
    _hasRebuiltLayout = true;
}

void ScrollRect::SetLayoutHorizontal() {
    if (!_layingOutItems) UpdateBounds();
}
void ScrollRect::SetLayoutVertical() {
    if (!_layingOutItems) UpdateBounds();
}

void ScrollRect::SetDirty() {
    if (!IsActive()) return;
    // Until the next PostLayout rebuild sets this again, code that needs real sizes forces a
    // canvas update first.
    _hasRebuiltLayout = false;
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this, this);
}

void ScrollRect::OnEnable() {
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // Remembers the bar that was actually subscribed to, so OnDisable removes the listener
        // from it even if the public field has been changed meanwhile.
        _hBound = h;
        _hListener = h->onValueChanged.AddListener([this](float v) { SetHorizontalNormalizedPosition(v); });
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        _vBound = v;
        _vListener = v->onValueChanged.AddListener([this](float value) { SetVerticalNormalizedPosition(value); });
    }
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this, this);
    SetDirty();
}

void ScrollRect::OnDisable() {
    if (Scrollbar* h = _hBound.Get()) h->onValueChanged.RemoveListener(_hListener);
    if (Scrollbar* v = _vBound.Get()) v->onValueChanged.RemoveListener(_vListener);
    _hBound = nullptr;
    _vBound = nullptr;
    _dragging = false;
    _scrolling = false;
    _hasRebuiltLayout = false;
    // Clearing the motion state makes a view that is enabled again start at rest.
    _velocity = Vector2();
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
