/*
 * Turns setter calls and pointer positions into one stored value, and that value into anchors for
 * the fill and the handle. Value changes pass through _Set, which clamps, compares, stores,
 * redraws and then notifies; a drag gets there by way of the normalised setter. The setters for
 * range, rounding and direction also redraw by themselves, because _Set returns early when the
 * stored value stays the same.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

float& AxisOf(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

float Slider::_Clamp(float v) const {
    // A NaN would never compare equal in _Set and would spread to the anchors. Infinities go to
    // the minimum too, not to the nearer end.
    if (!std::isfinite(v)) v = _minValue;
    // Ordering the bounds first lets a range whose minimum lies above its maximum still clamp.
    float lo = Mathf::Min(_minValue, _maxValue), hi = Mathf::Max(_minValue, _maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::_Set(float v, bool notify) {
    float c = _Clamp(v);
    if (c == _value) return;
    _value = c;
    _UpdateVisuals();
    // Listeners run last, so they already read the new value and see the moved anchors.
    if (notify) onValueChanged.Invoke(_value);
}

float Slider::GetNormalizedValue() const {
    if (Mathf::Approximately(_minValue, _maxValue)) return 0;
    return Mathf::InverseLerp(_minValue, _maxValue, _value);
}

void Slider::SetNormalizedValue(float n) { SetValue(Mathf::Lerp(_minValue, _maxValue, n)); }

void Slider::SetMinValue(float v) {
    if (v == _minValue) return;
    _minValue = v;
    _Set(_value, true);
    _UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == _maxValue) return;
    _maxValue = v;
    _Set(_value, true);
    // Needed even when the value survives: 0.5 in 0..1 stays 0.5 when the maximum becomes 2, but
    // its normalised value drops to 0.25.
    _UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == _wholeNumbers) return;
    _wholeNumbers = on;
    _Set(_value, true);
    _UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction = d;
    _UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    _Set(_value, false);  // a value loaded from a template may lie outside the range
    _UpdateVisuals();
}

void Slider::_UpdateVisuals() {
    const int axis = _Axis();
    const float n = GetNormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = fill->anchorMin, mx = fill->anchorMax;
        if (_Reversed()) {
            AxisOf(mn, axis) = 1 - n;
            AxisOf(mx, axis) = 1;
        } else {
            AxisOf(mn, axis) = 0;
            AxisOf(mx, axis) = n;
        }
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 mn = handle->anchorMin, mx = handle->anchorMax;
        // Equal anchors pin the handle to one point along the axis: at n = 0.25 reversed it stands
        // at 0.75, where the fill begins. The other axis keeps its anchors.
        AxisOf(mn, axis) = AxisOf(mx, axis) = _Reversed() ? 1 - n : n;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::_UpdateDrag(const PointerEventData& eventData) {
    // The track is the handle's parent, else the fill's parent, else the slider's own rect.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = dynamic_cast<RectTransform*>(h->GetParent());
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = dynamic_cast<RectTransform*>(f->GetParent());
    if (!area) area = GetRectTransform();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, eventData.position, local)) return;
    const Rect r = area->GetRect();
    const int axis = _Axis();
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With r.x = -100, a width of 200 and local.x = -50 this gives 0.25; a pointer beyond either
    // end stops at 0 or 1.
    float n = Mathf::Clamp01(((axis == 0 ? local.x - r.x : local.y - r.y)) / size);
    SetNormalizedValue(_Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    _UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    _UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

}  // namespace engine
