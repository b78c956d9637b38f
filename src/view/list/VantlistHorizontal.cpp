/*
 * Keeps a sideways list filled by comparing view and content edges along x, changing each edge by
 * at most one step per call.
 */
#include "view/list/VantlistHorizontal.h"

#include "engine/ui/GridLayoutGroup.h"

namespace host {

void VantlistHorizontal::Awake() {
    Vantlist::Awake();
    RequireGridConstraint(static_cast<int>(engine::GridLayoutGroup::Constraint::FixedRowCount),
                          "[VantlistHorizontal] unsupported GridLayoutGroup constraint");
}

bool VantlistHorizontal::UpdateItems(const engine::Bounds& view, const engine::Bounds& content) {
    BeginUpdate();
    // The end is the right edge. With content to 500 and threshold 100, a view to 399 drops cells;
    // 400 to 500 changes nothing.
    if (view.max().x > content.max().x) AddAtEnd();
    else if (view.max().x < content.max().x - threshold) DeleteItemAtEnd();
    if (view.min().x < content.min().x) AddAtStart();
    else if (view.min().x > content.min().x + threshold) DeleteItemAtStart();
    return EndUpdate();
}

}  // namespace host
