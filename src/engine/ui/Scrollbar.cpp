/*
 * Holds a raw value and a handle size and turns them into the handle's anchors. SetValue and
 * dragging both end in _Set, which compares the stepped value before and after, moves the handle
 * and then notifies. A drag is measured from the pointer position and value that OnBeginDrag
 * stores, so it has to run before OnDrag.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

float Scrollbar::GetValue() const {
    float v = _value;
    // Snapping happens on reading and _value stays raw: with 5 steps, 0.3 * 4 = 1.2 rounds to 1
    // and gives 0.25.
    if (_numberOfSteps > 1) v = std::round(v * static_cast<float>(_numberOfSteps - 1)) / static_cast<float>(_numberOfSteps - 1);
    return v;
}

void Scrollbar::_Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    float before = GetValue();
    _value = Mathf::Clamp01(v);
    // A move within one step is stored but neither redraws nor notifies.
    if (GetValue() == before) return;
    _UpdateVisuals();
    if (notify) onValueChanged.Invoke(GetValue());
}

void Scrollbar::SetSize(float s) {
    _size = Mathf::Clamp01(s);
    _UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    float before = GetValue();
    _numberOfSteps = n < 0 ? 0 : n;
    _UpdateVisuals();
    if (GetValue() != before) onValueChanged.Invoke(GetValue());
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    _UpdateVisuals();
}

void Scrollbar::_UpdateVisuals() {
    RectTransform* handle = handleRect.Get();
    if (!handle) return;
    const int axis = Axis();
    Vector2 mn = handle->anchorMin, mx = handle->anchorMax;
    // Value 0.25 with size 0.2 spans 0.2 to 0.4, or 0.6 to 0.8 when reversed.
    float lo = GetValue() * (1 - _size);
    float hi = lo + _size;
    if (Reversed()) {
        float l = 1 - hi, h = 1 - lo;
        lo = l;
        hi = h;
    }
    (axis == 0 ? mn.x : mn.y) = lo;
    (axis == 0 ? mx.x : mx.y) = hi;
    handle->anchorMin = mn;
    handle->anchorMax = mx;
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    _dragStart = eventData.position;
    _dragStartValue = GetValue();
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const int axis = Axis();
    Vector3 scale = rt->GetLossyScale();
    float length = (axis == 0 ? rt->GetRect().width * scale.x : rt->GetRect().height * scale.y) * (1 - _size);
    // At size 1 there is no free space to divide by.
    if (length <= 0) return;
    float travel = axis == 0 ? eventData.position.x - _dragStart.x : eventData.position.y - _dragStart.y;
    float delta = travel / length;
    SetValue(_dragStartValue + (Reversed() ? -delta : delta));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

}  // namespace engine
