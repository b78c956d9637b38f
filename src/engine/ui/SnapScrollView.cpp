/*
 * Shows a window of items through a small ring of reused cells. Each placement makes sure the ring
 * exists, works out which items fall inside the view, gives each its slot, fills the cells whose
 * item changed, positions them and hides the rest. A cell's own data index and active state serve
 * as the record of what it shows, so both must be read before they are overwritten.
 */
#include "engine/ui/SnapScrollView.h"

#include <cmath>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/template/Instantiate.h"

namespace engine {

void SnapScrollViewCell::SetVisible(bool visible) {
    if (GameObject* go = GetGameObject(); go && go->IsActiveSelf() != visible) go->SetActive(visible);
}

bool SnapScrollViewCell::IsVisible() const {
    // Reads only the object's own flag, so a cell under an inactive parent still counts as
    // visible.
    GameObject* go = GetGameObject();
    return go && go->IsActiveSelf();
}

int SnapScrollView::RingSize() const {
    if (cellInterval <= 0) return 1;
    // An interval of 0.2 gives 5 + 1 = 6 cells, for items at 0, 0.2 and so on up to 1. The small
    // subtraction keeps a quotient just above 5 from rounding up to 6.
    return static_cast<int>(std::ceil(1.0f / cellInterval - 1e-4f)) + 1;
}

std::vector<SnapScrollViewCell*> SnapScrollView::Cells() const {
    std::vector<SnapScrollViewCell*> out;
    for (const auto& c : _cells)
        if (SnapScrollViewCell* cell = c.Get()) out.push_back(cell);
    return out;
}

SnapScrollViewCell* SnapScrollView::CellFor(int index) const {
    // A hidden cell keeps its last data index, so visibility has to be checked too. With looping
    // over few items several cells can match; the first in ring order wins.
    for (const auto& c : _cells)
        if (SnapScrollViewCell* cell = c.Get(); cell && cell->IsVisible() && cell->DataIndex() == index) return cell;
    return nullptr;
}

bool SnapScrollView::_EnsureCells() {
    const int ring = RingSize();
    if (static_cast<int>(_cells.size()) >= ring) return true;
    // After one failure later calls stop here, so the error is logged once and not at every scroll
    // step.
    if (_refused) return false;
    GameObject* base = cellBase.Get();
    if (!base) {
        _refused = true;
        Log::Error(GetName() + ": the scroll view has no cell template (cellBase)");
        return false;
    }
    Transform* container = cellContainer.Get() ? static_cast<Transform*>(cellContainer.Get()) : GetTransform();
    while (static_cast<int>(_cells.size()) < ring) {
        GameObject* copy = Instantiate(base, container);
        SnapScrollViewCell* cell = copy ? copy->GetComponent<SnapScrollViewCell>() : nullptr;
        if (!cell) {
            if (copy) Destroy(copy);
            _refused = true;
            Log::Error(GetName() + ": the cell template " + base->name + " has no scroll view cell component");
            return false;
        }
        copy->name = base->name + " " + std::to_string(_cells.size());
        // Index -1 and hidden make the first placement treat the cell as fresh and fill it.
        cell->SetDataIndex(-1);
        cell->SetVisible(false);
        _cells.emplace_back(cell);
    }
    return true;
}

void SnapScrollView::UpdatePosition(float position) { _Place(position, false); }

void SnapScrollView::RefreshCells() { _Place(_position, true); }

void SnapScrollView::_Place(float position, bool refill) {
    // Stored before the ring is checked, so the position is kept even when no cells can be made.
    _position = position;
    if (!_EnsureCells()) return;
    const int ring = static_cast<int>(_cells.size());
    const int count = ItemCount();
    std::vector<bool> used(static_cast<std::size_t>(ring), false);
    if (count > 0 && cellInterval > 0) {
        // Items whose cell position lies in [0, 1] (a little slack for rounding at the ends).
        const int first = static_cast<int>(std::ceil(position - cellOffset / cellInterval - 1e-4f));
        // At position 3 with offset 0.5 and interval 0.2 the range is ceil(0.5) = 1 to floor(5.5)
        // = 5, standing at 0.1 to 0.9.
        const int last = static_cast<int>(std::floor(position + (1 - cellOffset) / cellInterval + 1e-4f));
        // Stopping after one ring's worth of items keeps two items from claiming the same slot in
        // one pass.
        for (int k = first; k <= last && k < first + ring; ++k) {
            if (!loop && (k < 0 || k >= count)) continue;
            const int dataIndex = loop ? ((k % count) + count) % count : k;
            // The slot follows k, not the data index, so repeats of one item in a loop get
            // separate cells. Adding the ring before the second modulo handles negative k: -1 in a
            // ring of 6 is slot 5.
            const int slot = ((k % ring) + ring) % ring;
            SnapScrollViewCell* cell = _cells[static_cast<std::size_t>(slot)].Get();
            if (!cell) continue;
            used[static_cast<std::size_t>(slot)] = true;
            // Must be worked out before the next two calls overwrite the state it compares.
            const bool fresh = !cell->IsVisible() || cell->DataIndex() != dataIndex;
            cell->SetDataIndex(dataIndex);
            cell->SetVisible(true);
            if (fresh || refill) UpdateCellContent(*cell, dataIndex);
            // Content may have destroyed or hidden the cell; only a live one is placed.
            if (_cells[static_cast<std::size_t>(slot)].Get()) cell->UpdatePosition(CellPosition(k, position));
        }
    }
    for (int i = 0; i < ring; ++i)
        if (!used[static_cast<std::size_t>(i)])
            if (SnapScrollViewCell* cell = _cells[static_cast<std::size_t>(i)].Get()) cell->SetVisible(false);
}

}  // namespace engine
