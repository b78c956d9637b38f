#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {
namespace {

template <class I>
std::vector<I*> Enabled(const RectTransform* rt) {
    std::vector<I*> out;
    for (Component* c : rt->GetGameObject()->Components())
        if (auto* i = dynamic_cast<I*>(c); i && c->IsActiveAndEnabled()) out.push_back(i);
    return out;
}

template <class I>
bool HasEnabled(const RectTransform* rt) {
    for (Component* c : rt->GetGameObject()->Components())
        if (dynamic_cast<I*>(c) && c->IsActiveAndEnabled()) return true;
    return false;
}

std::vector<RectTransform*> RectChildren(const RectTransform* rt) {
    std::vector<RectTransform*> out;
    for (Transform* t : rt->Children())
        if (auto* r = dynamic_cast<RectTransform*>(t); r && r->GetGameObject()->IsActiveInHierarchy()) out.push_back(r);
    return out;
}

void Calculate(RectTransform* rt, void (ILayoutElement::*pass)()) {
    if (!rt) return;
    std::vector<ILayoutElement*> elements = Enabled<ILayoutElement>(rt);
    if (elements.empty() && !HasEnabled<ILayoutGroup>(rt)) return;
    for (RectTransform* child : RectChildren(rt)) Calculate(child, pass);
    for (ILayoutElement* e : elements) (e->*pass)();
}

void Control(RectTransform* rt, void (ILayoutController::*pass)()) {
    if (!rt) return;
    std::vector<ILayoutController*> controllers = Enabled<ILayoutController>(rt);
    if (controllers.empty()) return;
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) (c->*pass)();
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) (c->*pass)();
    for (RectTransform* child : RectChildren(rt)) Control(child, pass);
}

bool ParentHasGroup(const RectTransform* rt) {
    auto* parent = dynamic_cast<RectTransform*>(rt->GetParent());
    return parent && HasEnabled<ILayoutGroup>(parent);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->IsAlive()) return;
    RectTransform* root = rect;
    while (ParentHasGroup(root)) root = static_cast<RectTransform*>(root->GetParent());
    if (root == rect && !HasEnabled<ILayoutController>(rect)) return;
    CanvasUpdateRegistry::QueueLayoutRoot(root);
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || !root->IsAlive()) return;
    Calculate(root, &ILayoutElement::CalculateLayoutInputHorizontal);
    Control(root, &ILayoutController::SetLayoutHorizontal);
    Calculate(root, &ILayoutElement::CalculateLayoutInputVertical);
    Control(root, &ILayoutController::SetLayoutVertical);
}

}  // namespace engine
