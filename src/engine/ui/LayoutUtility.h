#pragma once
// LayoutUtility: the sizes the layout system reports for a rect, from its layout elements.
// Among the enabled ILayoutElement components of the rect's object (an element that ignores
// layout is skipped), the highest-priority element with a value >= 0 wins; elements of
// equal priority give the largest value. Defaults: min 0, preferred 0, flexible 0. Preferred is
// never below min. Values are those of the last layout input pass (texts and images compute
// theirs on the fly). Threading: main thread only.
#include "engine/core/RectTransform.h"

namespace engine {

class ILayoutElement;

class LayoutUtility {
public:
    static float GetMinWidth(const RectTransform* rect);
    static float GetPreferredWidth(const RectTransform* rect);
    static float GetFlexibleWidth(const RectTransform* rect);
    static float GetMinHeight(const RectTransform* rect);
    static float GetPreferredHeight(const RectTransform* rect);
    static float GetFlexibleHeight(const RectTransform* rect);
    // axis 0 = horizontal, 1 = vertical.
    static float GetMinSize(const RectTransform* rect, int axis) { return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect); }
    static float GetPreferredSize(const RectTransform* rect, int axis) {
        return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
    }
    static float GetFlexibleSize(const RectTransform* rect, int axis) {
        return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
    }
    // GetMinSize, GetPreferredSize and GetFlexibleSize along axis in one pass over the elements.
    static void GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible);
    // The winning value of `property` over the rect's elements, or defaultValue.
    static float GetLayoutProperty(const RectTransform* rect, float (ILayoutElement::*property)() const,
                                   float defaultValue);
};

}  // namespace engine
