/*
 * Routes the four layout passes to the shared per-axis code, with the axis as first argument (0 in
 * the horizontal passes, 1 in the vertical) and a constant true marking the stack as vertical.
 */
#pragma once
// VerticalLayoutGroup: children stacked top to bottom (see HorizontalOrVerticalLayoutGroup
// for the sizing rules).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    const char* TypeName() const override { return "VerticalLayoutGroup"; }

    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override {
        SetChildrenAlongAxis(1, true);
        // Recorded after the vertical placement, so the remembered state includes what that pass
        // set.
        RememberLayoutState();
    }
};

}  // namespace engine
