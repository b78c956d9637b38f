/*
 * Turns the children's preferred sizes into this object's own size, one axis at a time. Awake
 * stores the starting size, and a later layout pass overwrites it only for an axis whose flag is
 * on.
 */
#include "view/widget/InheritChildrenSize.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace host {

void InheritChildrenSize::Awake() {
    rect = GetRectTransform();
    if (engine::RectTransform* r = rect.Get()) {
        m_Width = r->GetRect().width;
        m_Height = r->GetRect().height;
    }
}

void InheritChildrenSize::SetCalcWidth(bool v) {
    m_CalcWidth = v;
    _MarkDirty();
}

void InheritChildrenSize::SetCalcHeight(bool v) {
    m_CalcHeight = v;
    _MarkDirty();
}

void InheritChildrenSize::_MarkDirty() {
    if (IsActive()) engine::LayoutRebuilder::MarkLayoutForRebuild(GetRectTransform());
}

void InheritChildrenSize::_Inherit(int axis) {
    engine::RectTransform* r = rect.Get();
    // With the flag off the stored size stays as it is: the one from Awake, or the last sum if the
    // axis was calculated earlier.
    if (!r || !(axis == 0 ? m_CalcWidth : m_CalcHeight)) return;
    // Without RectTransform children the sum stays 0 and the rect shrinks to 0 on this axis.
    float sum = 0;
    for (engine::Transform* child : r->Children())
        if (auto* c = dynamic_cast<engine::RectTransform*>(child)) sum += engine::LayoutUtility::GetPreferredSize(c, axis);
    r->SetSizeWithCurrentAnchors(axis == 0 ? engine::RectAxis::Horizontal : engine::RectAxis::Vertical, sum);
    (axis == 0 ? m_Width : m_Height) = sum;
}

}  // namespace host
