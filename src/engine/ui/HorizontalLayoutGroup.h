#pragma once
// HorizontalLayoutGroup: children side by side, left to right (see
// HorizontalOrVerticalLayoutGroup for the sizing rules).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    const char* TypeName() const override { return "HorizontalLayoutGroup"; }

    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override {
        SetChildrenAlongAxis(1, false);
        RememberLayoutState();
    }
};

}  // namespace engine
