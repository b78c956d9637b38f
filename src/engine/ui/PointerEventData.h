#pragma once
// PointerEventData: the state of one pointer (a touch by finger id, or a mouse button: -1
// left, -2 right, -3 middle) as the event system tracks it between press and release.
// Object fields are handles: they test as missing once the object is destroyed.
// Ownership: owned by the EventSystem. Threading: main thread only.
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class PointerEventData final : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    explicit PointerEventData(EventSystem* system = nullptr) : BaseEventData(system) {}
    const char* TypeName() const override { return "PointerEventData"; }

    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    InputButton button = InputButton::Left;
    int clickCount = 0;
    double clickTime = 0;     // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    ObjectRef<GameObject> pointerEnter;    // the object the pointer is over (handler or not)
    ObjectRef<GameObject> pointerPress;    // the object that took the press (down or click handler)
    ObjectRef<GameObject> rawPointerPress; // the object under the press
    ObjectRef<GameObject> lastPress;
    ObjectRef<GameObject> pointerDrag;     // the object that receives drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<ObjectRef<GameObject>> hovered;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
    // The object under the pointer now.
    GameObject* GetCurrentRaycastObject() const { return pointerCurrentRaycast.gameObject.Get(); }
    // Between a press and its release.
    bool IsPressed() const { return _pressed; }

private:
    friend class EventSystem;
    bool _pressed = false;
};

}  // namespace engine
