/*
 * Works out a rect's layout sizes by letting its enabled layout elements compete on priority and
 * value. GetLayoutProperty settles one property, and the named getters are thin wrappers over it.
 * GetSizes applies the same rules to three properties of one axis in a single walk, so a change to
 * the selection rules must be made in both places.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/InterfaceCast.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect, float (ILayoutElement::*property)() const,
                                       float defaultValue) {
    if (!rect) return 0;
    float best = defaultValue;
    int bestPriority = -2147483647;
    for (Component* c : rect->GetGameObject()->Components()) {
        auto* e = As<ILayoutElement>(c);
        if (!e || !c->IsActiveAndEnabled()) continue;
        if (auto* ig = As<ILayoutIgnorer>(c); ig && ig->IgnoreLayout()) continue;
        int priority = e->LayoutPriority();
        // Tested before the getter is called, so a value that cannot win is never computed.
        if (priority < bestPriority) continue;
        float v = (e->*property)();
        // A negative value leaves bestPriority alone, so an unset element does not block lower
        // ones: priority 1 reporting -1 and priority 0 reporting 120 give 120, in either order.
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

void LayoutUtility::GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible) {
    min = preferred = flexible = 0;
    if (!rect) return;
    using Getter = float (ILayoutElement::*)() const;
    const Getter getters[3] = {axis == 0 ? &ILayoutElement::MinWidth : &ILayoutElement::MinHeight,
                               axis == 0 ? &ILayoutElement::PreferredWidth : &ILayoutElement::PreferredHeight,
                               axis == 0 ? &ILayoutElement::FlexibleWidth : &ILayoutElement::FlexibleHeight};
    float best[3] = {0, 0, 0};
    // Each property keeps its own winning priority, so different elements can supply different
    // sizes. If priority 1 sets only min 50 while priority 0 reports min 30 and preferred 120, the
    // result is min 50 and preferred 120.
    int bestPriority[3] = {-2147483647, -2147483647, -2147483647};
    for (Component* c : rect->GetGameObject()->Components()) {
        auto* e = As<ILayoutElement>(c);
        if (!e || !c->IsActiveAndEnabled()) continue;
        if (auto* ig = As<ILayoutIgnorer>(c); ig && ig->IgnoreLayout()) continue;
        const int priority = e->LayoutPriority();
        for (int k = 0; k < 3; ++k) {
            if (priority < bestPriority[k]) continue;
            const float v = (e->*getters[k])();
            if (v < 0) continue;
            if (priority > bestPriority[k]) {
                best[k] = v;
                bestPriority[k] = priority;
            } else if (v > best[k]) {
                best[k] = v;
            }
        }
    }
    min = best[0];
    // Min and preferred may come from different elements, so preferred is raised here: min 80 with
    // preferred 60 reports 80.
    preferred = Mathf::Max(best[0], best[1]);
    flexible = best[2];
}

float LayoutUtility::GetMinWidth(const RectTransform* r) { return GetLayoutProperty(r, &ILayoutElement::MinWidth, 0); }
// Takes two walks over the components; GetSizes is cheaper when several sizes of one axis are
// needed.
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
