#pragma once
// RectOffset: padding of a layout group, in units of the rect.
#include "engine/template/FieldTable.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void DescribeFields(FieldBuilder<RectOffset, RectOffset>& f) {
        f.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    }
};

inline bool operator==(const RectOffset& a, const RectOffset& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}

}  // namespace engine
