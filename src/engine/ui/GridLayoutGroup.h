#pragma once
// GridLayoutGroup: children in cells of cellSize, spacing apart.
//
// Cells per row (or column) follow the constraint: FixedColumnCount / FixedRowCount use
// constraintCount; Flexible fits as many cells as the rect's width (height) holds. startAxis
// fills rows first (Horizontal) or columns first (Vertical); startCorner picks the corner the
// first cell sits in. The used block of cells is placed by childAlignment. Reported sizes:
// min/preferred width from the column count (Flexible: one column min, sqrt(n) preferred),
// height from the row count needed at the current width.
// Ownership: owned by its GameObject. Threading: main thread only.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    GridLayoutGroup() = default;
    const char* TypeName() const override { return "GridLayoutGroup"; }

    Vector2 GetCellSize() const { return _cellSize; }
    void SetCellSize(Vector2 v) { _SetValue(_cellSize, v); }
    Vector2 GetSpacing() const { return _spacing; }
    void SetSpacing(Vector2 v) { _SetValue(_spacing, v); }
    Corner GetStartCorner() const { return _startCorner; }
    void SetStartCorner(Corner c) { _SetValue(_startCorner, c); }
    Axis GetStartAxis() const { return _startAxis; }
    void SetStartAxis(Axis a) { _SetValue(_startAxis, a); }
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint c) { _SetValue(_constraint, c); }
    int GetConstraintCount() const { return _constraintCount; }
    // At least 1.
    void SetConstraintCount(int n) { _SetValue(_constraintCount, n < 1 ? 1 : n); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { _SetCellsAlongAxis(0); }
    void SetLayoutVertical() override {
        _SetCellsAlongAxis(1);
        RememberLayoutState();
    }

private:
    friend class UiTypes;
    template <class T>
    void _SetValue(T& field, T v) {
        if (field == v) return;
        field = v;
        SetDirty();
    }
    void _SetCellsAlongAxis(int axis);

    Vector2 _cellSize{100, 100};
    Vector2 _spacing;
    Corner _startCorner = Corner::UpperLeft;
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace engine
