#pragma once
// TextAnchor: where content sits inside a rect (text alignment, layout child alignment).
// value % 3 is the column (left, centre, right), value / 3 the row (upper, middle, lower).
namespace engine {

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// Horizontal position 0, 0.5 or 1 (left to right); vertical 0, 0.5 or 1 (top to bottom).
inline float AnchorColumn(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorRow(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
