/*
 * Measures and then places children along a row or column, one axis at a time. CalcAlongAxis reads
 * the children's sizes, sums them along the main axis or takes their maximum across it, and hands
 * the totals to the base class. SetChildrenAlongAxis reads those totals back, so it must run after
 * the measuring pass for the same axis. The sizes gathered first stay in _sizes and serve the
 * placing pass while the rebuild's input stretch is unchanged.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {
namespace {

float AxisValue(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisScale(const RectTransform* t, int axis) {
    Vector3 s = t->GetLocalScale();
    return axis == 0 ? s.x : s.y;
}

}  // namespace

// An uncontrolled child reports min equal to preferred, so its cell starts from its own sizeDelta;
// forced expansion can still widen the cell around it.
void HorizontalOrVerticalLayoutGroup::_GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                     float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        min = AxisValue(child->sizeDelta, axis);
        preferred = min;
        flexible = 0;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    if (forceExpand) flexible = Mathf::Max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool useScale = axis == 0 ? _childScaleWidth : _childScaleHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis being handled runs across the layout: for a row (isVertical false), axis
    // 0 gives false and axis 1 gives true.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = RectChildren();
    std::vector<ChildSizes>& kept = _sizes[axis];
    kept.clear();
    _sizesStretch[axis] = LayoutRebuilder::InputStretch();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        _GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Kept before scaling and in RectChildren order, because SetChildrenAlongAxis applies the
        // scale and any reversal itself.
        kept.push_back({min, preferred, flexible});
        if (useScale) {
            float s = AxisScale(child, axis);
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = Mathf::Max(min + combinedPadding, totalMin);
            totalPreferred = Mathf::Max(preferred + combinedPadding, totalPreferred);
            totalFlexible = Mathf::Max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added a spacing, so the one after the last child comes off: two children
    // preferring 50 with spacing 10 and padding 20 total 130.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    // Keeps preferred at or above min, so the difference that SetChildrenAlongAxis divides by is
    // not negative.
    totalPreferred = Mathf::Max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const float size = axis == 0 ? rt->GetRect().width : rt->GetRect().height;
    const bool controlSize = axis == 0 ? _childControlWidth : _childControlHeight;
    const bool useScale = axis == 0 ? _childScaleWidth : _childScaleHeight;
    const bool forceExpand = axis == 0 ? _childForceExpandWidth : _childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const std::vector<RectTransform*>& rectChildren = RectChildren();
    const std::size_t count = rectChildren.size();
    auto index = [&](std::size_t i) { return _reverseArrangement ? count - 1 - i : i; };
    auto child = [&](std::size_t i) { return rectChildren[index(i)]; };
    const std::uint64_t stretch = LayoutRebuilder::InputStretch();
    // Kept sizes count only for the same nonzero stretch and an unchanged number of children;
    // otherwise the children are measured again.
    const bool reuse = stretch != 0 && _sizesStretch[axis] == stretch && _sizes[axis].size() == count;
    auto sizes = [&](std::size_t i, float& min, float& preferred, float& flexible) {
        if (!reuse) return _GetChildSizes(child(i), axis, controlSize, forceExpand, min, preferred, flexible);
        const ChildSizes& k = _sizes[axis][index(i)];
        min = k.min, preferred = k.preferred, flexible = k.flexible;
    };

    if (alongOtherAxis) {
        const float innerSize = size - static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
        for (std::size_t i = 0; i < count; ++i) {
            RectTransform* c = child(i);
            float min, preferred, flexible;
            sizes(i, min, preferred, flexible);
            const float scale = useScale ? AxisScale(c, axis) : 1.0f;
            // With size 200 and padding 20 the inner size is 180: a child preferring 100 gets 100
            // if its flexible size is 0, and 180 if it is above 0.
            const float required = Mathf::Clamp(innerSize, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(c, axis, start, required, scale);
            } else {
                // The child keeps its size and is only shifted inside its cell: cell 100, child 60
                // and alignment 0.5 give an offset of 20.
                const float offsetInCell = (required - AxisValue(c->sizeDelta, axis)) * alignmentOnAxis;
                SetChildAlongAxisWithScale(c, axis, start + offsetInCell, scale);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? _padding.left : _padding.top);
    float itemFlexibleMultiplier = 0;
    const float surplus = size - GetTotalPreferredSize(axis);
    // Room beyond the preferred total either moves the whole run by alignment or is shared out:
    // size 300, preferred 200 and total flexible 2 give 50 per flexible unit.
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical()));
        else
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Size 150 between a total min of 100 and preferred of 200 gives 0.5. Equal totals leave 0,
    // which avoids dividing by zero, and a size below the total min clamps to 0, so children do
    // not shrink below their min.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (std::size_t i = 0; i < count; ++i) {
        RectTransform* c = child(i);
        float min, preferred, flexible;
        sizes(i, min, preferred, flexible);
        const float scale = useScale ? AxisScale(c, axis) : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(c, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - AxisValue(c->sizeDelta, axis)) * alignmentOnAxis;
            SetChildAlongAxisWithScale(c, axis, pos + offsetInCell, scale);
        }
        pos += childSize * scale + _spacing;
    }
}

}  // namespace engine
