/*
 * Keeps a downward list filled by comparing view and content edges along y, where the list's end
 * is the lower edge.
 */
#include "view/list/VantlistVertical.h"

#include "engine/ui/GridLayoutGroup.h"

namespace host {

void VantlistVertical::Awake() {
    Vantlist::Awake();
    RequireGridConstraint(static_cast<int>(engine::GridLayoutGroup::Constraint::FixedColumnCount),
                          "[VantlistVertical] unsupported GridLayoutGroup constraint: a vertical list needs a fixed column count");
}

bool VantlistVertical::UpdateItems(const engine::Bounds& view, const engine::Bounds& content) {
    BeginUpdate();
    // The margin of 1 adds a row just before the edges meet. With content down to -400 and
    // threshold 100, a view bottom at -400 adds and one at -299 removes.
    if (view.min().y < content.min().y + 1) AddAtEnd();
    else if (view.min().y > content.min().y + threshold) DeleteItemAtEnd();
    if (view.max().y > content.max().y - 1) AddAtStart();
    else if (view.max().y < content.max().y - threshold) DeleteItemAtStart();
    return EndUpdate();
}

}  // namespace host
