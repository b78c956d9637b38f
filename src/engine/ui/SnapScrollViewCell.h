#pragma once
// SnapScrollViewCell: the base of one visible cell of a SnapScrollView. The view makes cells
// from its cell template, gives each the item it shows (SetDataIndex, then the view's
// UpdateCellContent), shows or hides it (SetVisible) and hands it its position p in the
// view: 0 at one end, cellOffset (0.5 by default) in the middle, 1 at the other end. What a
// position looks like (where the cell stands, its scale, its draw order) is the subclass's.
// Ownership: owned by its GameObject; the view holds it by handle. Threading: main thread only.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class SnapScrollViewCell : public UIBehaviour {
public:
    const char* TypeName() const override { return "SnapScrollViewCell"; }

    // The item this cell shows; -1 before the view gave it one.
    int DataIndex() const { return _dataIndex; }
    void SetDataIndex(int index) { _dataIndex = index; }
    // Shows or hides the cell; the default activates or deactivates its object.
    virtual void SetVisible(bool visible);
    bool IsVisible() const;
    // The cell's place in the view (see above).
    virtual void UpdatePosition(float position) = 0;

protected:
    SnapScrollViewCell() = default;

private:
    int _dataIndex = -1;
};

}  // namespace engine
