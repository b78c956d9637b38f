#include "view/list/VantlistVertical.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutUtility.h"

namespace host {

void VantlistVertical::Awake() {
    Vantlist::Awake();
    engine::RectTransform* c = content.Get();
    auto* grid = c ? c->GetGameObject()->GetComponent<engine::GridLayoutGroup>() : nullptr;
    if (grid && grid->GetConstraint() != engine::GridLayoutGroup::Constraint::FixedColumnCount)
        engine::Log::Error("[VantlistVertical] unsupported GridLayoutGroup constraint: a vertical list needs a fixed column count");
}

float VantlistVertical::GetSize(engine::RectTransform* item) {
    const float spacing = GetContentSpacing();
    if (engine::GridLayoutGroup* grid = GetGrid()) return grid->GetCellSize().y + spacing;
    return engine::LayoutUtility::GetPreferredHeight(item) + spacing;
}

bool VantlistVertical::UpdateItems(const engine::Bounds& view, const engine::Bounds& content) {
    BeginUpdate();
    if (view.min().y < content.min().y + 1) AddAtEnd();
    else if (view.min().y > content.min().y + threshold) DeleteItemAtEnd();
    if (view.max().y > content.max().y - 1) AddAtStart();
    else if (view.max().y < content.max().y - threshold) DeleteItemAtStart();
    return EndUpdate();
}

}  // namespace host
