/*
 * Keeps one scroll position, measured in items, and changes it from drags, wheel steps and
 * animated scrolls. Input handlers record intent (a drag, a target, a pending snap), and Update
 * advances it once per frame in a fixed priority: animation, drag velocity measurement, elastic
 * return, inertia, then the snap. Each stage returns while it has work, so a later one waits for
 * it. Position changes go through a common step that applies clamping and notifies listeners.
 */
#include "engine/ui/ScrollPositionController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float ScrollPositionController::Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        // At t = 0.75, u is 0.5 and the result is 1 - 0.125 / 2 = 0.9375, the mirror image of the
        // first half.
        const float u = -2 * t + 2;
        return 1 - u * u * u / 2;
    }
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
        // This curve rises above 1 before it settles: t = 0.5 gives about 1.09. Update therefore
        // interpolates without clamping.
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

RectTransform* ScrollPositionController::_View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetRectTransform();
}

bool ScrollPositionController::_LocalCursor(const PointerEventData& e, float& out) const {
    RectTransform* view = _View();
    Vector2 local;
    if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(view, e.position, local)) return false;
    out = scrollDirection == ScrollDirection::Horizontal ? local.x : local.y;
    return true;
}

float ScrollPositionController::_Overshoot(float position) const {
    if (loop) return 0;
    const float last = static_cast<float>(Mathf::Max(_dataCount - 1, 0));
    if (position < 0) return position;
    if (position > last) return position - last;
    return 0;
}

int ScrollPositionController::IndexAt(float position) const {
    const int i = Mathf::RoundToInt(position);
    if (_dataCount <= 0) return 0;
    // The second modulo handles negative positions, because % keeps the sign in C++: with 5 items,
    // -1 % 5 is -1, and adding 5 gives item 4.
    if (loop) return ((i % _dataCount) + _dataCount) % _dataCount;
    return Mathf::Clamp(i, 0, _dataCount - 1);
}

void ScrollPositionController::_Move(float position) {
    if (movementType == MovementType::Clamped) position -= _Overshoot(position);
    if (position == _position) return;
    // Stored before the event, so a listener that reads the position sees the new value.
    _position = position;
    onUpdatePosition.Invoke(position);
}

void ScrollPositionController::SetPosition(float position) {
    // All three are cleared because Update would otherwise move the position away again on a
    // following frame.
    _anim.active = false;
    _velocity = 0;
    _snapPending = false;
    _Move(position);
}

void ScrollPositionController::SetDataCount(int count) {
    _dataCount = Mathf::Max(count, 0);
    // Clamped stops at the new bounds at once; Elastic springs back to them in Update.
    if (movementType == MovementType::Clamped) _Move(_position);
}

void ScrollPositionController::ScrollTo(int index, float duration, Ease ease) {
    float target = static_cast<float>(index);
    if (loop && _dataCount > 0) {
        // The copy of the item nearest the current position.
        const float n = static_cast<float>(_dataCount);
        const float wrapped = static_cast<float>(((index % _dataCount) + _dataCount) % _dataCount);
        // With 5 items, position 4 and index 0, Round(4 / 5) is 1 and the target is 5, so the
        // scroll goes one step forward instead of four back.
        target = wrapped + n * Mathf::Round((_position - wrapped) / n);
    } else if (!loop) {
        target = static_cast<float>(Mathf::Clamp(index, 0, Mathf::Max(_dataCount - 1, 0)));
    }
    _velocity = 0;
    _snapPending = false;
    if (duration <= 0) {
        _anim.active = false;
        _Move(target);
        onItemSelected.Invoke(IndexAt(target));
        return;
    }
    _anim = Animation{true, _position, target, duration, 0, ease};
}

void ScrollPositionController::_StartSnap() {
    _snapPending = false;
    ScrollTo(Mathf::RoundToInt(_position), snapDuration, snapEase);
}

void ScrollPositionController::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // A finger on the view stops it; if no drag follows, it settles on the nearest item.
    if (_velocity != 0 || _anim.active) {
        _velocity = 0;
        _anim.active = false;
        _snapPending = snapEnable;
    }
}

void ScrollPositionController::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive()) return;
    if (!_LocalCursor(eventData, _dragStartCursor)) return;
    _anim.active = false;
    // OnDrag works from this start position rather than adding up steps, and the equal previous
    // position makes the first measured velocity count just the travel since this moment.
    _dragStartPosition = _prevPosition = _position;
    _velocity = 0;
    _dragging = true;
}

void ScrollPositionController::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerEventData::InputButton::Left || !IsActive() || _anim.active) return;
    RectTransform* view = _View();
    float cursor = 0;
    if (!view || !_LocalCursor(eventData, cursor)) return;
    const Rect r = view->GetRect();
    const float size = scrollDirection == ScrollDirection::Horizontal ? r.width : r.height;
    if (size <= 0) return;
    // With a 400 unit view and a sensitivity of 1, moving the cursor by +100 lowers the position
    // by 0.25.
    float position = _dragStartPosition - (cursor - _dragStartCursor) / size * scrollSensitivity;
    if (movementType == MovementType::Elastic) {
        // Past a bound the position gives way less and less (a rubber band of one view).
        const float over = _Overshoot(position);
        if (over != 0) {
            const float view1 = Mathf::Max(scrollSensitivity, 0.0001f);
            // The result approaches view1 without reaching it: with view1 = 1, an overshoot of 1
            // item shows as about 0.35 and one of 3 as about 0.62.
            const float rubber = (1 - 1 / (std::fabs(over) * 0.55f / view1 + 1)) * view1 * Mathf::Sign(over);
            position = position - over + rubber;
        }
    }
    _Move(position);
}

void ScrollPositionController::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !_dragging) return;
    _dragging = false;
    if (!inertia) _velocity = 0;
    // The request waits in Update until inertia has died down and any elastic return is done.
    _snapPending = snapEnable;
}

void ScrollPositionController::OnScroll(PointerEventData& eventData) {
    if (!IsActive()) return;
    const Vector2 d = eventData.scrollDelta;
    const float step = std::fabs(d.x) > std::fabs(d.y) ? d.x : d.y;  // the larger component, either way
    if (step == 0) return;
    // Counting from a running animation's target lets quick wheel steps add up: two downward steps
    // from item 2 aim at 3 and then at 4.
    const float from = _anim.active ? _anim.to : _position;
    ScrollTo(Mathf::RoundToInt(from) + (step > 0 ? -1 : 1), snapDuration, snapEase);
}

void ScrollPositionController::OnDisable() {
    _dragging = false;
    _velocity = 0;
}

void ScrollPositionController::Update() {
    const float dt = Time::unscaledDeltaTime;
    if (dt <= 0) return;
    if (_anim.active) {
        _anim.elapsed += dt;
        const float t = _anim.duration > 0 ? Mathf::Clamp01(_anim.elapsed / _anim.duration) : 1;
        _Move(Mathf::LerpUnclamped(_anim.from, _anim.to, Evaluate(_anim.ease, t)));
        if (t >= 1) {
            // Cleared before onItemSelected, so a listener that starts another scroll does not
            // have it cancelled here. The extra move lands exactly on the target.
            _anim.active = false;
            _Move(_anim.to);
            onItemSelected.Invoke(IndexAt(_anim.to));
        }
        return;
    }
    if (_dragging) {
        // Items per second, smoothed over the last frames of the drag.
        const float measured = (_position - _prevPosition) / dt;
        // At 60 frames per second each measurement weighs about one sixth. The cap at 1 stops
        // frames longer than 0.1 s from extrapolating.
        _velocity = Mathf::LerpUnclamped(_velocity, measured, Mathf::Min(dt * 10, 1.0f));
        _prevPosition = _position;
        return;
    }
    const float over = _Overshoot(_position);
    if (over != 0 && movementType == MovementType::Elastic) {
        _velocity = 0;
        // Exponential decay makes the return independent of frame rate: with elasticity 0.1, about
        // 37% of the overshoot is left after 0.1 s.
        const float left = over * std::exp(-dt / Mathf::Max(elasticity, 0.0001f));
        if (std::fabs(left) < 0.001f) {
            _Move(_position - over);
            _snapPending = snapEnable;
        } else {
            _Move(_position - over + left);
        }
        return;
    }
    if (_velocity != 0) {
        _velocity *= std::pow(decelerationRate, dt);
        _Move(_position + _velocity * dt);
        // With the velocity gone, a pending snap starts in this same frame and aims at an item
        // inside the bounds; without one, the elastic return takes over on the next frame.
        if (_Overshoot(_position) != 0 && movementType != MovementType::Unrestricted) _velocity = 0;
        if (snapEnable && std::fabs(_velocity) < snapVelocityThreshold) _velocity = 0;
        else if (std::fabs(_velocity) < 0.001f) _velocity = 0;
        if (_velocity != 0) return;
    }
    if (_snapPending) _StartSnap();
}

}  // namespace engine
