#pragma once
// LayoutGroup: the base of components that place their children. It collects the children
// that take part (active, with a RectTransform, not ignoring layout), keeps the totals its
// subclass computes in the input passes, and reports them as a layout element (priority 0).
// Controlled children are anchored to the group's top-left corner.
//
// Rebuilds: enabling, disabling and the setters mark the layout dirty; in addition, each frame
// the group compares its own size and its children (identity, active flag, size) with the last
// layout and marks itself dirty when they changed, since children can be added, removed or
// resized behind its back.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <cstddef>
#include <vector>

#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    const char* TypeName() const override { return "LayoutGroup"; }

    const RectOffset& GetPadding() const { return _padding; }
    void SetPadding(RectOffset p);
    TextAnchor GetChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a);

    void CalculateLayoutInputHorizontal() override;
    float MinWidth() const override { return _totalMin[0]; }
    float PreferredWidth() const override { return _totalPreferred[0]; }
    float FlexibleWidth() const override { return _totalFlexible[0]; }
    float MinHeight() const override { return _totalMin[1]; }
    float PreferredHeight() const override { return _totalPreferred[1]; }
    float FlexibleHeight() const override { return _totalFlexible[1]; }
    int LayoutPriority() const override { return 0; }

    // The children that took part in the last horizontal input pass.
    const std::vector<RectTransform*>& RectChildren() const { return _rectChildren; }
    void SetDirty();

protected:
    LayoutGroup() = default;
    void OnEnable() override;
    void OnDisable() override;

    float GetTotalMinSize(int axis) const { return _totalMin[axis]; }
    float GetTotalPreferredSize(int axis) const { return _totalPreferred[axis]; }
    float GetTotalFlexibleSize(int axis) const { return _totalFlexible[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of `requiredSpaceWithoutPadding` starts along the axis, by alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child top-left and places it at `pos` from the group's top-left corner
    // (x right, y down), optionally setting its size.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
    void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size, float scale) const;
    void SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scale) const;
    // Records the state a later change is measured against (end of the vertical pass).
    void RememberLayoutState();

    friend class UiTypes;
    RectOffset _padding;
    TextAnchor _childAlignment = TextAnchor::UpperLeft;

private:
    std::size_t _Signature() const;

    std::vector<RectTransform*> _rectChildren;
    float _totalMin[2] = {0, 0};
    float _totalPreferred[2] = {0, 0};
    float _totalFlexible[2] = {0, 0};
    std::size_t _signature = 0;
    int _ticker = 0;
};

}  // namespace engine
