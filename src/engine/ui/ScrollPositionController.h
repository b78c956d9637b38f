#pragma once
// ScrollPositionController: the scroll position of a snapping carousel, in items. Position s
// means item s is centred (s = 2.5 lies half way between items 2 and 3); SnapScrollView turns it
// into cell positions.
//
// Input: a drag along `scrollDirection` over `viewport` (this rect when none) moves the
// position by the pointer's travel from where the drag began: one viewport length is
// `scrollSensitivity` items, and travel towards +x (or +y) lowers the position, so the items
// follow the finger. A wheel step (its larger component, whatever the direction) moves to the
// neighbouring item (up or right: the previous one).
// After a drag: with inertia the drag's velocity (items per second, measured while dragging)
// carries on and decays by decelerationRate^dt; without it the position stops at once.
// Snapping (snapEnable): once the speed falls below snapVelocityThreshold (at once without
// inertia) the position scrolls to the nearest item over snapDuration. Bounds (no loop):
// positions run from 0 to itemCount - 1; past them Elastic gives a rubber band while dragging
// and springs back (time constant `elasticity`) afterwards, Clamped stops at the bound,
// Unrestricted goes on. With `loop` there are no bounds and item indexes wrap.
//
// Events: onUpdatePosition(position) whenever the position changes; onItemSelected(index)
// when an animated scroll ends (snapping, ScrollTo), with the index wrapped (loop) or clamped
// into the items. ScrollTo with a duration of 0 or less jumps and selects at once.
// Time: unscaled frame time, in Update, so a paused game still scrolls.
//
// Ownership: owned by its GameObject; the viewport is a handle. Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ScrollPositionController : public UIBehaviour,
                                 public IInitializePotentialDragHandler,
                                 public IBeginDragHandler,
                                 public IDragHandler,
                                 public IEndDragHandler,
                                 public IScrollHandler {
public:
    enum class ScrollDirection { Horizontal = 0, Vertical = 1 };
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    // Easing curves for animated scrolls: t in [0, 1] to progress in [0, 1].
    enum class Ease { Linear = 0, OutCubic = 1, InOutCubic = 2, OutBack = 3 };

    // Serialized.
    ObjectRef<RectTransform> viewport;
    ScrollDirection scrollDirection = ScrollDirection::Horizontal;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    float scrollSensitivity = 1;  // items per viewport length dragged
    bool inertia = true;
    float decelerationRate = 0.03f;
    bool snapEnable = true;
    float snapVelocityThreshold = 0.5f;  // items per second
    float snapDuration = 0.3f;
    Ease snapEase = Ease::OutCubic;
    bool loop = false;

    Event<float> onUpdatePosition;
    Event<int> onItemSelected;

    ScrollPositionController() = default;
    const char* TypeName() const override { return "ScrollPositionController"; }

    float GetPosition() const { return _position; }
    // Moves there now (stops inertia and animation); fires onUpdatePosition when it changed.
    void SetPosition(float position);
    int GetDataCount() const { return _dataCount; }
    // Negative counts are taken as 0. A position left out of bounds springs back (Elastic).
    void SetDataCount(int count);
    // Animates to item `index` (with loop: the nearest copy of it) and selects it at the end.
    void ScrollTo(int index, float duration, Ease ease = Ease::OutCubic);
    // ScrollTo with no animation.
    void JumpTo(int index) { ScrollTo(index, 0); }

    bool IsDragging() const { return _dragging; }
    bool IsAnimating() const { return _anim.active; }
    float GetVelocity() const { return _velocity; }
    // The item index a position stands for: rounded, then wrapped (loop) or clamped.
    int IndexAt(float position) const;
    static float Evaluate(Ease ease, float t);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    struct Animation {
        bool active = false;
        float from = 0, to = 0, duration = 0, elapsed = 0;
        Ease ease = Ease::OutCubic;
    };
    RectTransform* _View() const;
    bool _LocalCursor(const PointerEventData& e, float& out) const;
    // How far the position lies past the bounds (0 inside them, and always with loop).
    float _Overshoot(float position) const;
    void _Move(float position);
    void _StartSnap();

    float _position = 0;
    int _dataCount = 0;
    bool _dragging = false;
    bool _snapPending = false;
    float _dragStartCursor = 0;
    float _dragStartPosition = 0;
    float _prevPosition = 0;
    float _velocity = 0;
    Animation _anim;
};

}  // namespace engine
