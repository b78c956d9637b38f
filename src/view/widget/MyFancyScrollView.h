#pragma once
// MyFancyScrollView: a snapping carousel whose items are script tables, drawn by
// MyScrollViewCell cells. The scrolling is the ScrollPositionController's (by default the one
// on this object); the cells are SnapScrollView's.
//
// On creation the view registers its position update and HandleItemSelected with the
// controller and makes the context it shares with its cells: selected index -1, the press
// handler, and OnSelectedIndexChanged as this field holds it at that moment (a callback set
// later does not reach the context; scripts set it first, e.g. in a parent's "Awake", or on an
// inactive object before its first activation).
//   UpdateData(items)     the items become the list; the controller learns the count; every
//                         cell is refreshed.
//   UpdateSelection(i)    scrolls to item i over scrollToDuration, selects it, refreshes.
//   item selected         (the controller after snapping) selects it, refreshes.
//   a pressed cell        UpdateSelection with the cell's item.
// Ownership: owned by its GameObject; holds the item tables (invalid once the runtime that
// made them closes). Threading: main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Event.h"
#include "engine/ui/ScrollPositionController.h"
#include "engine/ui/SnapScrollView.h"
#include "script/ScriptRef.h"
#include "view/widget/MyScrollViewContext.h"

namespace host {

class MyScrollViewCell;

class MyFancyScrollView : public engine::SnapScrollView {
public:
    std::function<void(int)> OnSelectedIndexChanged;
    // Serialized.
    engine::ObjectRef<engine::ScrollPositionController> scrollPositionController;
    float scrollToDuration = 0.4f;

    MyFancyScrollView() = default;
    const char* TypeName() const override { return "MyFancyScrollView"; }

    void UpdateData(std::vector<script::ScriptTable> data);
    void UpdateSelection(int index);
    void HandleItemSelected(int index);
    void HandlePressedCell(MyScrollViewCell* cell);

    int DataCount() const { return static_cast<int>(_cellData.size()); }
    const std::shared_ptr<MyScrollViewContext>& Context() const { return _context; }

protected:
    void Awake() override;
    void OnDestroy() override;
    int ItemCount() const override { return DataCount(); }
    void UpdateCellContent(engine::SnapScrollViewCell& cell, int dataIndex) override;

private:
    std::vector<script::ScriptTable> _cellData;
    std::shared_ptr<MyScrollViewContext> _context;
    engine::ListenerId _positionListener = 0, _selectedListener = 0;
};

}  // namespace host
