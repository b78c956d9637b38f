/*
 * Unchanged values return early, so repeated assignments cost no rebuild; real changes go through
 * SetDirty to LayoutRebuilder, which does nothing without a RectTransform.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool v) {
    if (v == _ignoreLayout) return;
    _ignoreLayout = v;
    SetDirty();
}

void LayoutElement::SetLayoutPriority(int v) {
    if (v == _layoutPriority) return;
    _layoutPriority = v;
    SetDirty();
}

void LayoutElement::SetDirty() {
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
