#include "view/list/VantlistHorizontal.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutUtility.h"

namespace host {

void VantlistHorizontal::Awake() {
    Vantlist::Awake();
    engine::RectTransform* c = content.Get();
    auto* grid = c ? c->GetGameObject()->GetComponent<engine::GridLayoutGroup>() : nullptr;
    if (grid && grid->GetConstraint() != engine::GridLayoutGroup::Constraint::FixedRowCount)
        engine::Log::Error("[VantlistHorizontal] unsupported GridLayoutGroup constraint");
}

float VantlistHorizontal::GetSize(engine::RectTransform* item) {
    const float spacing = GetContentSpacing();
    if (engine::GridLayoutGroup* grid = GetGrid()) return grid->GetCellSize().x + spacing;
    return engine::LayoutUtility::GetPreferredWidth(item) + spacing;
}

bool VantlistHorizontal::UpdateItems(const engine::Bounds& view, const engine::Bounds& content) {
    BeginUpdate();
    if (view.max().x > content.max().x) AddAtEnd();
    else if (view.max().x < content.max().x - threshold) DeleteItemAtEnd();
    if (view.min().x < content.min().x) AddAtStart();
    else if (view.min().x > content.min().x + threshold) DeleteItemAtStart();
    return EndUpdate();
}

}  // namespace host
