#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect, float (ILayoutElement::*property)() const,
                                       float defaultValue) {
    if (!rect) return 0;
    float best = defaultValue;
    int bestPriority = -2147483647;
    for (Component* c : rect->GetGameObject()->Components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !c->IsActiveAndEnabled()) continue;
        if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c); ig && ig->IgnoreLayout()) continue;
        int priority = e->LayoutPriority();
        if (priority < bestPriority) continue;
        float v = (e->*property)();
        if (v < 0) continue;
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (v > best) {
            best = v;
        }
    }
    return best;
}

float LayoutUtility::GetMinWidth(const RectTransform* r) { return GetLayoutProperty(r, &ILayoutElement::MinWidth, 0); }
float LayoutUtility::GetPreferredWidth(const RectTransform* r) {
    return Mathf::Max(GetLayoutProperty(r, &ILayoutElement::MinWidth, 0),
                      GetLayoutProperty(r, &ILayoutElement::PreferredWidth, 0));
}
float LayoutUtility::GetFlexibleWidth(const RectTransform* r) {
    return GetLayoutProperty(r, &ILayoutElement::FlexibleWidth, 0);
}
float LayoutUtility::GetMinHeight(const RectTransform* r) { return GetLayoutProperty(r, &ILayoutElement::MinHeight, 0); }
float LayoutUtility::GetPreferredHeight(const RectTransform* r) {
    return Mathf::Max(GetLayoutProperty(r, &ILayoutElement::MinHeight, 0),
                      GetLayoutProperty(r, &ILayoutElement::PreferredHeight, 0));
}
float LayoutUtility::GetFlexibleHeight(const RectTransform* r) {
    return GetLayoutProperty(r, &ILayoutElement::FlexibleHeight, 0);
}

}  // namespace engine
