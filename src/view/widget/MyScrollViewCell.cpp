// GCC 12 reports the ScriptValue arguments of script calls as maybe-uninitialized (a false
// positive inside std::variant's copy); the values are always constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "view/widget/MyScrollViewCell.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"

namespace host {

int MyScrollViewCell::SiblingIndexFor(float position, int childCount) {
    const float q = position > 0.5f ? std::fabs(1 - position) : position;
    return static_cast<int>((q + 0.5f) * static_cast<float>(childCount)) - 1;
}

void MyScrollViewCell::Start() {
    if (engine::RectTransform* rt = GetRectTransform()) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->SetAnchoredPosition3D({0, 0, 0});
    }
    // The position the view gave before this first frame (0 when it gave none).
    UpdatePosition(currentPosition);
    if (engine::Button* b = button.Get()) {
        engine::ObjectRef<MyScrollViewCell> self(this);
        _clickListener = b->onClick.AddListener([self] {
            if (MyScrollViewCell* cell = self.Get()) cell->_OnPressedCell();
        });
    }
}

void MyScrollViewCell::OnEnable() { UpdatePosition(currentPosition); }

// A zero id means Start never registered a click listener, so there is nothing to remove.
void MyScrollViewCell::OnDestroy() {
    if (engine::Button* b = button.Get(); b && _clickListener) b->onClick.RemoveListener(_clickListener);
    _clickListener = 0;
}

// Drops the item when there is no behaviour or its table is invalid. Without a context the cell
// counts as not selected.
void MyScrollViewCell::UpdateContent(const script::ScriptTable& itemData) {
    LuaBehaviour* b = behaviour.Get();
    if (!b || !b->table.IsValid()) return;
    const bool selected = context && context->GetSelectedIndex() == DataIndex();
    b->table.Call("UpdateContent", itemData, selected);
}

void MyScrollViewCell::UpdatePosition(float position) {
    // Stored before anything else so that Start and OnEnable can apply the same position again.
    currentPosition = position;
    if (engine::Animator* a = animator.Get()) {
        a->Play(scrollTriggerHash, -1, position);
        // Speed 0 holds the pose at the sampled time; otherwise the clip would run on between
        // position updates.
        a->speed = 0;
    }
    // Without a context the cell keeps its place among its siblings.
    if (!context) return;
    engine::Transform* t = GetTransform();
    if (engine::Transform* parent = t ? t->GetParent() : nullptr)
        t->SetSiblingIndex(SiblingIndexFor(position, parent->GetChildCount()));
}

void MyScrollViewCell::_OnPressedCell() {
    // Checks the callback too, as calling an empty std::function throws.
    if (context && context->OnPressedCell) context->OnPressedCell(this);
}

}  // namespace host
