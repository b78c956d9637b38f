#pragma once
// Scrollbar: a value in [0, 1] and a handle size in [0, 1] (numberOfSteps > 1 snaps the value
// to that many steps). onValueChanged fires when the value changes. The handle's anchors span
// size along the direction at the value's position; dragging moves the value by the pointer's
// travel relative to the free space.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // Serialized.
    ObjectRef<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    Scrollbar() = default;
    const char* TypeName() const override { return "Scrollbar"; }

    float GetValue() const;
    void SetValue(float v) { _Set(v, true); }
    void SetValueWithoutNotify(float v) { _Set(v, false); }
    float GetSize() const { return _size; }
    void SetSize(float s);
    int GetNumberOfSteps() const { return _numberOfSteps; }
    void SetNumberOfSteps(int n);
    int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    friend class UiTypes;
    void _Set(float v, bool notify);
    void _UpdateVisuals();

    float _value = 0;
    float _size = 0.2f;
    int _numberOfSteps = 0;
    Vector2 _dragStart;
    float _dragStartValue = 0;
};

}  // namespace engine
