/*
 * Sizes the rect along one axis at a time from the layout's minimum or preferred size, capping
 * only the preferred one. The limit setters mark the fitter dirty instead of resizing directly.
 */
#include "view/widget/MyContentSizeFitter.h"

#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"

namespace host {

void MyContentSizeFitter::SetMaxWidth(float v) {
    m_maxWidth = v;
    SetDirty();
}

void MyContentSizeFitter::SetMaxHeight(float v) {
    m_maxHeight = v;
    SetDirty();
}

// Fetches the rect again whenever the handle resolves to null, so callers need only check the
// result.
engine::RectTransform* MyContentSizeFitter::_GetRect() {
    if (!m_Rect.Get()) m_Rect = GetRectTransform();
    return m_Rect.Get();
}

void MyContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    engine::RectTransform* r = _GetRect();
    if (!r) return;
    const FitMode fit = axis == 0 ? GetHorizontalFit() : GetVerticalFit();
    const engine::RectAxis along = axis == 0 ? engine::RectAxis::Horizontal : engine::RectAxis::Vertical;
    if (fit == FitMode::Unconstrained) return;
    if (fit == FitMode::MinSize) {
        r->SetSizeWithCurrentAnchors(along, engine::LayoutUtility::GetMinSize(r, axis));
        return;
    }
    float size = engine::LayoutUtility::GetPreferredSize(r, axis);
    const float limit = axis == 0 ? m_maxWidth : m_maxHeight;
    // A preferred width of 500 with a limit of 300 gives 300; with a limit of 0 it stays 500.
    if (limit > 0) size = engine::Mathf::Min(size, limit);
    r->SetSizeWithCurrentAnchors(along, size);
}

}  // namespace host
