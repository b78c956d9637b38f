/*
 * Reports the grid's size for each axis, then places the children in cells. The horizontal pass
 * must come before the vertical one: the flexible row count is derived from the rect's current
 * width. SetLayoutHorizontal only fixes the children's anchors and size; positions on both axes
 * are set in SetLayoutVertical, where width and height are both read to work out the grid.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <climits>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// a / b rounded up, for a >= 0; written so that no b (up to INT_MAX) overflows.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : a / b + (a % b != 0); }

// Cells that fit along a length (at least 1; "unbounded", INT_MAX, when a cell takes no room;
// a count beyond the int range, from a tiny cell, clamps to INT_MAX as well).
int CellsThatFit(float length, float padding, float cell, float spacing) {
    // Also keeps a zero or negative step out of the division below.
    if (cell + spacing <= 0) return INT_MAX;
    // N cells have only N - 1 gaps, so one spacing is added to the length: 320 wide with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps float rounding from losing a cell
    // that fits exactly.
    return Mathf::Max(1, Mathf::FloorToInt((length - padding + spacing + 0.001f) / (cell + spacing)));
}

}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int n = static_cast<int>(RectChildren().size());
    int minColumns, preferredColumns;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        // Seven children in 3 rows need 7 / 3 rounded up, so 3 columns.
        minColumns = preferredColumns = CeilDiv(n, _constraintCount);
    } else {
        minColumns = 1;
        // Aims at a roughly square grid: 10 children prefer 4 columns.
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(n)));
    }
    const float pad = static_cast<float>(_padding.horizontal());
    // Each column counts one spacing and the last one is taken off again: padding 20, cells of
    // 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(pad + (_cellSize.x + _spacing.x) * static_cast<float>(minColumns) - _spacing.x,
                          pad + (_cellSize.x + _spacing.x) * static_cast<float>(preferredColumns) - _spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(RectChildren().size());
    int minRows;
    if (_constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, _constraintCount);
    } else if (_constraint == Constraint::FixedRowCount) {
        minRows = _constraintCount;
    } else {
        RectTransform* rt = GetRectTransform();
        float width = rt ? rt->GetRect().width : 0;
        int cellsX = CellsThatFit(width, static_cast<float>(_padding.horizontal()), _cellSize.x, _spacing.x);
        // With unbounded columns all children share one row; without children there are no rows.
        minRows = cellsX == INT_MAX ? (n > 0 ? 1 : 0) : CeilDiv(n, cellsX);
    }
    const float space = static_cast<float>(_padding.vertical()) + (_cellSize.y + _spacing.y) * static_cast<float>(minRows) - _spacing.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::_SetCellsAlongAxis(int axis) {
    const auto& children = RectChildren();
    const int n = static_cast<int>(children.size());
    if (axis == 0) {
        for (RectTransform* child : children) {
            // Both anchors sit at the parent's top left corner, so sizeDelta is the child's actual
            // size and does not stretch with the parent.
            child->anchorMin = Vector2(0, 1);
            child->anchorMax = Vector2(0, 1);
            child->sizeDelta = _cellSize;
        }
        return;
    }
    RectTransform* rt = GetRectTransform();
    // Past this point n is at least 1, which the clamps to the range 1..n below rely on.
    if (!rt || n == 0) return;
    const float width = rt->GetRect().width, height = rt->GetRect().height;
    int cellsX = 1, cellsY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellsX = _constraintCount;
        if (n > cellsX) cellsY = CeilDiv(n, cellsX);
    } else if (_constraint == Constraint::FixedRowCount) {
        cellsY = _constraintCount;
        if (n > cellsY) cellsX = CeilDiv(n, cellsY);
    } else {
        cellsX = CellsThatFit(width, static_cast<float>(_padding.horizontal()), _cellSize.x, _spacing.x);
        cellsY = CellsThatFit(height, static_cast<float>(_padding.vertical()), _cellSize.y, _spacing.y);
    }
    // The corner's value splits into two flags: UpperRight (1) gives x = 1, y = 0, and LowerLeft
    // (2) gives x = 0, y = 1.
    const int cornerX = static_cast<int>(_startCorner) % 2;
    const int cornerY = static_cast<int>(_startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (_startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        actualX = Mathf::Clamp(cellsX, 1, n);
        // Counts only the cells in use, so that the alignment places the occupied block, not the
        // whole capacity: 5 children with room for 3 by 4 cells use 3 by 2. It also brings an
        // INT_MAX count down to at most n.
        actualY = Mathf::Clamp(cellsY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = Mathf::Clamp(cellsY, 1, n);
        actualX = Mathf::Clamp(cellsX, 1, CeilDiv(n, perMainAxis));
    }
    const Vector2 required(static_cast<float>(actualX) * _cellSize.x + static_cast<float>(actualX - 1) * _spacing.x,
                           static_cast<float>(actualY) * _cellSize.y + static_cast<float>(actualY - 1) * _spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (_startAxis == Axis::Horizontal) {
            // With 3 cells per main axis, child 5 lands at x = 2, y = 1 when rows fill first, and
            // at x = 1, y = 2 when columns do.
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the used block: with 3 columns in use, column 0 becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], 0, start.x + (_cellSize.x + _spacing.x) * static_cast<float>(x), _cellSize.x);
        SetChildAlongAxis(children[static_cast<std::size_t>(i)], 1, start.y + (_cellSize.y + _spacing.y) * static_cast<float>(y), _cellSize.y);
    }
}

}  // namespace engine
