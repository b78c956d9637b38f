/*
 * Gathers the children a layout group places, turns alignment and padding into offsets, and
 * detects changes that call for a new layout. The horizontal input pass refills the child list,
 * which then stays as it is until the next such pass or until the group is disabled. Subclasses
 * store their totals per axis and position children through the SetChildAlongAxis helpers. A
 * per-frame ticker compares a hash of the current state with the one last remembered and marks the
 * group dirty when they differ.
 */
#include "engine/ui/LayoutGroup.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {
namespace {

bool IgnoresLayout(const GameObject* go) {
    for (Component* c : go->Components())
        if (auto* ig = As<ILayoutIgnorer>(c); ig && c->IsActiveAndEnabled() && ig->IgnoreLayout()) return true;
    return false;
}

// The result depends on the order of the calls, so reordering siblings changes the signature too.
void Mix(std::size_t& h, std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }
void MixFloat(std::size_t& h, float f) { Mix(h, std::hash<float>{}(f)); }

}  // namespace

void LayoutGroup::SetPadding(RectOffset p) {
    if (p == _padding) return;
    _padding = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (a == _childAlignment) return;
    _childAlignment = a;
    SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the early returns, so a group without a rect or in an inactive hierarchy
    // keeps no stale children.
    _rectChildren.clear();
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (!GetGameObject()->IsActiveInHierarchy()) return;  // nor is any child, then
    for (Transform* t : rt->Children()) {
        RectTransform* child = t->GetGameObject()->GetRectTransform();
        if (!child || !child->GetGameObject()->IsActiveSelf() || IgnoresLayout(child->GetGameObject())) continue;
        _rectChildren.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    _totalMin[axis] = totalMin;
    _totalPreferred[axis] = totalPreferred;
    _totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorColumn(_childAlignment) : AnchorRow(_childAlignment);
}

// With width 200, left and right padding 10 and content 100, the surplus is 200 - 120 = 80; an
// alignment of 0.5 starts the content at 10 + 40 = 50. Content that is too large makes the surplus
// negative, so it overflows on both sides when centred.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectTransform* rt = GetRectTransform();
    const float pad = static_cast<float>(axis == 0 ? _padding.horizontal() : _padding.vertical());
    const float required = requiredSpaceWithoutPadding + pad;
    const float available = rt ? (axis == 0 ? rt->GetRect().width : rt->GetRect().height) : 0;
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? _padding.left : _padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
    SetChildAlongAxisWithScale(child, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
    SetChildAlongAxisWithScale(child, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float scale) const {
    if (!child) return;
    child->anchorMin = Vector2(0, 1);
    child->anchorMax = Vector2(0, 1);
    Vector2 p = child->anchoredPosition;
    // The anchored position is that of the pivot, so the part of the size before it is added: pos
    // 10, width 100, pivot 0.5 and scale 1 give x = 60. Vertically the sign flips, because pos
    // runs down while y runs up.
    if (axis == 0) p.x = pos + child->sizeDelta.x * child->pivot.x * scale;
    else p.y = -pos - child->sizeDelta.y * (1 - child->pivot.y) * scale;
    child->anchoredPosition = p;
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* child, int axis, float pos, float size, float scale) const {
    if (!child) return;
    child->anchorMin = Vector2(0, 1);
    child->anchorMax = Vector2(0, 1);
    Vector2 s = child->sizeDelta;
    (axis == 0 ? s.x : s.y) = size;
    child->sizeDelta = s;
    // Runs after the size is stored, since the position is computed from sizeDelta.
    SetChildAlongAxisWithScale(child, axis, pos, scale);
}

std::size_t LayoutGroup::_Signature() const {
    std::size_t h = 0;
    RectTransform* rt = GetRectTransform();
    if (!rt) return h;
    Rect r = rt->GetRect();
    MixFloat(h, r.width);
    MixFloat(h, r.height);
    // Child positions are left out, so moving a child does not by itself trigger a rebuild.
    for (Transform* t : rt->Children()) {
        Mix(h, static_cast<std::size_t>(t->GetInstanceID()));
        Mix(h, t->GetGameObject()->IsActiveSelf() ? 1 : 2);
        if (RectTransform* c = t->GetGameObject()->GetRectTransform()) {
            MixFloat(h, c->sizeDelta.x);
            MixFloat(h, c->sizeDelta.y);
        }
    }
    return h;
}

void LayoutGroup::RememberLayoutState() { _signature = _Signature(); }

void LayoutGroup::SetDirty() {
    if (!IsActive()) return;
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::OnEnable() {
    SetDirty();
    _ticker = CanvasUpdateRegistry::AddTicker(this, [this] {
        if (IsActive() && _Signature() != _signature) SetDirty();
    });
}

void LayoutGroup::OnDisable() {
    CanvasUpdateRegistry::RemoveTicker(_ticker);
    _ticker = 0;
    _rectChildren.clear();
    // Marks directly, because SetDirty returns early for an inactive group.
    if (RectTransform* rt = GetRectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

}  // namespace engine
