#pragma once
// SnapScrollView: the cells of a snapping carousel. It maps a scroll position (in items, as
// ScrollPositionController keeps it) to the cells that show the items around it.
//
// Mapping: item k stands at cell position p = cellOffset + (k - position) * cellInterval, so
// the item at the scroll position sits at cellOffset (0.5: the middle) and its neighbours
// cellInterval further on either side. Items with p in [0, 1] are shown; without `loop` only
// items 0 .. ItemCount() - 1 exist, with `loop` item k shows data index k mod ItemCount().
//
// Cells: a ring of ceil(1 / cellInterval) + 1 cells, enough for every item that can be shown at
// once, copied from `cellBase` (a template object, usually kept inactive; its copies are made
// active) under `cellContainer` (this rect when none) the first time they are needed. Item k
// always uses cell k mod ringSize, so while scrolling a cell keeps its item until the item
// leaves the view; a cell that takes a new item (or becomes visible) gets UpdateCellContent
// before its UpdatePosition. Cells without an item are hidden. A cell template without a
// SnapScrollViewCell component is refused with an error in the log (no cells are made).
//
// Subclasses say how many items there are (ItemCount) and fill a cell (UpdateCellContent).
// Ownership: owns the cells it made (they are children of the container). Main thread only.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/SnapScrollViewCell.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class SnapScrollView : public UIBehaviour {
public:
    // Serialized.
    ObjectRef<GameObject> cellBase;
    ObjectRef<RectTransform> cellContainer;
    float cellInterval = 0.2f;
    float cellOffset = 0.5f;
    bool loop = false;

    const char* TypeName() const override { return "SnapScrollView"; }

    // Places the cells for a scroll position (creating the ring on first use).
    void UpdatePosition(float position);
    // Fills every visible cell again and re-applies the current position.
    void RefreshCells();
    float GetCurrentPosition() const { return _position; }
    // The cells made so far, in ring order (destroyed ones left out).
    std::vector<SnapScrollViewCell*> Cells() const;
    // The visible cell showing data index `index`, or null.
    SnapScrollViewCell* CellFor(int index) const;
    // The cell position of item k at scroll position s.
    float CellPosition(int k, float s) const { return cellOffset + (static_cast<float>(k) - s) * cellInterval; }
    int RingSize() const;

protected:
    SnapScrollView() = default;
    virtual int ItemCount() const = 0;
    virtual void UpdateCellContent(SnapScrollViewCell& cell, int dataIndex) = 0;

private:
    bool _EnsureCells();
    void _Place(float position, bool refill);

    std::vector<ObjectRef<SnapScrollViewCell>> _cells;
    float _position = 0;
    bool _refused = false;
};

}  // namespace engine
