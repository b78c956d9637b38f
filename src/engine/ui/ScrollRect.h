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
// position changed (drag, wheel, content or normalized position) passes true, and so does the
// first one of every late update, so a subclass keeps up with content that changed while
// nothing moved; the layout rebuild passes false. A true bounds update hands the view bounds
// and the content's measured bounds (before content smaller than the view is widened to it)
// to UpdateItems; when that reports a change, the content's layout is rebuilt at once and the
// content is measured again. ShiftContent moves the content together with the previous position and
// the drag's start position, so content that grew or shrank at its anchored edge stays where
// it is on screen, also in the middle of a drag. The working state is protected for subclasses.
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
    // Adds or removes content at the edges of the view; true when the content changed.
    virtual bool UpdateItems(const Bounds& /*viewBounds*/, const Bounds& /*contentBounds*/) { return false; }
    // Moves the content's anchored position, the previous position and the drag start by delta.
    void ShiftContent(Vector2 delta);
    // Scale of the rubber band's over-stretch while dragging past the bounds (Elastic).
    virtual float GetRubberScale() const { return 1; }
    // Whether the content's edge on `axis` (0 x, 1 y; minEdge: left or bottom) is the real end
    // of what it holds. Elastic and Clamped act only at such edges: a subclass that fills the
    // content as it scrolls answers false where more is still to come, so a gap there is
    // filled, not pulled back.
    virtual bool IsContentEnd(int /*axis*/, bool /*minEdge*/) const { return true; }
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
    // UpdateBounds is laying out the content it changed, and measures it again afterwards: the
    // layout's own calls to measure are left out meanwhile.
    bool _layingOutItems = false;

private:
    void _UpdateScrollbarVisibility();
    ListenerId _hListener = 0, _vListener = 0;
    ObjectRef<Scrollbar> _hBound, _vBound;
};

}  // namespace engine
