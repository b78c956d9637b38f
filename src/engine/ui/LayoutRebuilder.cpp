#include "engine/ui/LayoutRebuilder.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/InterfaceCast.h"

namespace engine {
namespace {

// A snapshot of a few pointers that lives on the stack (layout passes run often and the lists
// are short); callbacks may change what they were taken from.
template <class T>
class Few {
public:
    void Add(T v) {
        if (_n < kInline) _inline[_n] = v;
        else _more.push_back(v);
        ++_n;
    }
    bool Empty() const { return _n == 0; }
    template <class F>
    void Each(F f) const {
        for (int i = 0; i < _n; ++i) f(i < kInline ? _inline[i] : _more[static_cast<std::size_t>(i - kInline)]);
    }

private:
    static constexpr int kInline = 16;  // a list's or a menu's rows without a heap block
    T _inline[kInline];
    std::vector<T> _more;
    int _n = 0;
};

template <class I>
void CollectEnabled(const RectTransform* rt, Few<I*>& out) {
    for (Component* c : rt->GetGameObject()->Components())
        if (auto* i = As<I>(c); i && c->IsActiveAndEnabled()) out.Add(i);
}

template <class I>
bool HasEnabled(const RectTransform* rt) {
    for (Component* c : rt->GetGameObject()->Components())
        if (As<I>(c) && c->IsActiveAndEnabled()) return true;
    return false;
}

// The children active in the hierarchy. `rtActive`: rt is known to be, so a child's own flag
// decides (the passes recurse only into such children).
void CollectRectChildren(const RectTransform* rt, bool rtActive, Few<RectTransform*>& out) {
    if (!rtActive && !rt->GetGameObject()->IsActiveInHierarchy()) return;
    for (Transform* t : rt->Children())
        if (RectTransform* r = t->GetGameObject()->GetRectTransform(); r && r->GetGameObject()->IsActiveSelf())
            out.Add(r);
}

void Calculate(RectTransform* rt, void (ILayoutElement::*pass)(), bool rtActive = false) {
    if (!rt) return;
    Few<ILayoutElement*> elements;
    CollectEnabled(rt, elements);
    if (elements.Empty() && !HasEnabled<ILayoutGroup>(rt)) return;
    Few<RectTransform*> children;
    CollectRectChildren(rt, rtActive, children);
    children.Each([&](RectTransform* child) { Calculate(child, pass, true); });
    elements.Each([&](ILayoutElement* e) { (e->*pass)(); });
}

bool IsSelfController(ILayoutController* c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;  // as As<> does, by type
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, self] : known)
        if (t == type) return self;
    const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
    known.emplace_back(type, self);
    return self;
}

void Control(RectTransform* rt, void (ILayoutController::*pass)(), bool rtActive = false) {
    if (!rt) return;
    Few<ILayoutController*> controllers;
    CollectEnabled(rt, controllers);
    if (controllers.Empty()) return;
    controllers.Each([&](ILayoutController* c) {
        if (IsSelfController(c)) (c->*pass)();
    });
    controllers.Each([&](ILayoutController* c) {
        if (!IsSelfController(c)) (c->*pass)();
    });
    Few<RectTransform*> children;
    CollectRectChildren(rt, rtActive, children);
    children.Each([&](RectTransform* child) { Control(child, pass, true); });
}

bool ParentHasGroup(const RectTransform* rt) {
    Transform* p = rt->GetParent();
    RectTransform* parent = p ? p->GetGameObject()->GetRectTransform() : nullptr;
    return parent && HasEnabled<ILayoutGroup>(parent);
}

// The topmost rect whose layout rect's depends on; null when no controller is involved.
RectTransform* LayoutRoot(RectTransform* rect) {
    if (!rect || !rect->IsAlive()) return nullptr;
    RectTransform* root = rect;
    while (ParentHasGroup(root)) root = static_cast<RectTransform*>(root->GetParent());
    if (root == rect && !HasEnabled<ILayoutController>(rect)) return nullptr;
    return root;
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (RectTransform* root = LayoutRoot(rect)) CanvasUpdateRegistry::QueueLayoutRoot(root);
}

void LayoutRebuilder::RebuildLayoutOf(RectTransform* rect) {
    if (RectTransform* root = LayoutRoot(rect)) Rebuild(root);
}

namespace {
std::uint64_t gStretches = 0;  // stretches begun so far
std::uint64_t gStretch = 0;    // the current one, 0 outside a rebuild
}  // namespace

std::uint64_t LayoutRebuilder::InputStretch() { return gStretch; }

void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root || !root->IsAlive()) return;
    const std::uint64_t outer = gStretch;
    gStretch = ++gStretches;
    Calculate(root, &ILayoutElement::CalculateLayoutInputHorizontal);
    Control(root, &ILayoutController::SetLayoutHorizontal);
    gStretch = ++gStretches;
    Calculate(root, &ILayoutElement::CalculateLayoutInputVertical);
    Control(root, &ILayoutController::SetLayoutVertical);
    // An outer rebuild resumes with inputs this one may have changed: a stretch of its own.
    gStretch = outer ? ++gStretches : 0;
}

}  // namespace engine
