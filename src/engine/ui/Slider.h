#pragma once
// Slider: a value in [minValue, maxValue] (whole numbers when wholeNumbers). Every write is
// clamped (and rounded), and reading returns the stored, clamped value; onValueChanged fires
// when the stored value changes. Changing the range re-clamps the value. The fill rect's and
// the handle's anchors follow the normalised value; pressing or dragging inside the slider's
// rect sets the value from the pointer position along the direction.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Serialized.
    ObjectRef<RectTransform> fillRect;
    ObjectRef<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    Slider() = default;
    const char* TypeName() const override { return "Slider"; }

    float GetValue() const { return _value; }
    void SetValue(float v) { _Set(v, true); }
    void SetValueWithoutNotify(float v) { _Set(v, false); }
    float GetNormalizedValue() const;
    void SetNormalizedValue(float n);
    float GetMinValue() const { return _minValue; }
    void SetMinValue(float v);
    float GetMaxValue() const { return _maxValue; }
    void SetMaxValue(float v);
    bool GetWholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    void SetDirection(Direction d);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    friend class UiTypes;
    float _Clamp(float v) const;
    void _Set(float v, bool notify);
    void _UpdateVisuals();
    void _UpdateDrag(const PointerEventData& eventData);
    int _Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool _Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    float _minValue = 0;
    float _maxValue = 1;
    bool _wholeNumbers = false;
    float _value = 0;
};

}  // namespace engine
