#pragma once
// ScrollRect: a scroll view. `content` moves inside `viewport` (or this rect when none).
//
// Mechanics (all in unscaled time, in LateUpdate):
//   drag    the content follows the pointer's travel in the view's local space from where the
//           drag began; past the bounds Elastic moves it by a rubber-band fraction, Clamped
//           not at all;
//   inertia after a drag the content keeps the drag's velocity, which decays by
//           decelerationRate^dt and stops under 1 unit/s;
//   elastic out of bounds and not dragged, it springs back with a critically damped smooth
//           damp of smooth time `elasticity`;
//   clamped never out of bounds;
//   wheel   OnScroll moves it by scrollDelta x scrollSensitivity (y up; a single-axis view
//           takes the larger component).
// Content smaller than the view counts as the view's size (pivot-adjusted). normalizedPosition
// is 0 at the bottom/left and 1 at the top/right. onValueChanged(normalizedPosition) fires when
// the position or the bounds changed since the last frame. Scrollbars, when set, follow the
// position (value and size) and drive it back.
//
// Subclass hooks: the drag and scroll handlers, SetContentAnchoredPosition, LateUpdate,
// SetNormalizedPosition, and UpdateBounds(updateItems): every bounds update made after the
// position changed (late update, drag, wheel, content or normalized position) passes true;
// the layout rebuild passes false. The working state is protected for subclasses.
// Ownership: owned by its GameObject; content/viewport/scrollbars are handles.
// Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/math/Bounds.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    // Serialized.
    ObjectRef<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    ObjectRef<RectTransform> viewport;
    ObjectRef<Scrollbar> horizontalScrollbar;
    ObjectRef<Scrollbar> verticalScrollbar;
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float horizontalScrollbarSpacing = 0;
    float verticalScrollbarSpacing = 0;
    Event<Vector2> onValueChanged;

    ScrollRect() = default;
    const char* TypeName() const override { return "ScrollRect"; }

    Vector2 GetVelocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = Vector2(); }
    bool IsDragging() const { return _dragging; }

    Vector2 GetNormalizedPosition() { return {GetHorizontalNormalizedPosition(), GetVerticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v) {
        SetNormalizedPosition(v.x, 0);
        SetNormalizedPosition(v.y, 1);
    }
    float GetHorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float GetVerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    virtual void SetNormalizedPosition(float value, int axis);

    // The rect the content scrolls in.
    RectTransform* GetViewRect() const;
    const Bounds& ViewBounds() const { return _viewBounds; }
    const Bounds& ContentBounds() const { return _contentBounds; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void Rebuild(CanvasUpdate executing) override;
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float MinWidth() const override { return -1; }
    float PreferredWidth() const override { return -1; }
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return -1; }
    float PreferredHeight() const override { return -1; }
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return -1; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    // Queues a layout rebuild of this view (and forgets that the layout was rebuilt).
    void SetDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void UpdateBounds(bool updateItems = false);
    // The offset that brings the content back into bounds after moving it by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    // Content bounds in the view's local space.
    Bounds GetBounds() const;
    void UpdatePrevData();
    void UpdateScrollbars(Vector2 offset);
    void EnsureLayoutHasRebuilt();
    static float RubberDelta(float overStretching, float viewSize);

    // Working state.
    Vector2 _pointerStartLocalCursor;
    Vector2 _contentStartPosition;
    Bounds _viewBounds;
    Bounds _contentBounds;
    Vector2 _velocity;
    bool _dragging = false;
    bool _scrolling = false;
    Vector2 _prevPosition;
    Bounds _prevContentBounds;
    Bounds _prevViewBounds;
    bool _hasRebuiltLayout = false;

private:
    void _UpdateScrollbarVisibility();
    ListenerId _hListener = 0, _vListener = 0;
    ObjectRef<Scrollbar> _hBound, _vBound;
};

}  // namespace engine
