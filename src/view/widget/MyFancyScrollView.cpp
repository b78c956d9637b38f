/*
 * Connects a scroll controller, a list of script tables and the cells that draw them. Controller
 * events and cell presses both end in a new selected index on the shared context, followed by a
 * refresh that lets cells redraw their content. Awake has to run first, since it makes the context
 * and registers the listeners.
 */
#include "view/widget/MyFancyScrollView.h"

#include "engine/core/GameObject.h"
#include "view/widget/MyScrollViewCell.h"

namespace host {

void MyFancyScrollView::Awake() {
    // A controller assigned beforehand wins over the one on this object.
    if (!scrollPositionController.Get()) scrollPositionController = GetGameObject()->GetComponent<engine::ScrollPositionController>();
    // The callbacks capture a handle, not this, so a call arriving after the view is gone does
    // nothing.
    engine::ObjectRef<MyFancyScrollView> self(this);
    if (engine::ScrollPositionController* c = scrollPositionController.Get()) {
        _positionListener = c->onUpdatePosition.AddListener([self](float p) {
            if (MyFancyScrollView* v = self.Get()) v->UpdatePosition(p);
        });
        _selectedListener = c->onItemSelected.AddListener([self](int i) {
            if (MyFancyScrollView* v = self.Get()) v->HandleItemSelected(i);
        });
    }
    _context = std::make_shared<MyScrollViewContext>();
    _context->OnSelectedIndexChanged = OnSelectedIndexChanged;
    _context->OnPressedCell = [self](MyScrollViewCell* cell) {
        if (MyFancyScrollView* v = self.Get()) v->HandlePressedCell(cell);
    };
}

void MyFancyScrollView::OnDestroy() {
    if (engine::ScrollPositionController* c = scrollPositionController.Get()) {
        c->onUpdatePosition.RemoveListener(_positionListener);
        c->onItemSelected.RemoveListener(_selectedListener);
    }
    _cellData.clear();
}

void MyFancyScrollView::UpdateData(std::vector<script::ScriptTable> data) {
    _cellData = std::move(data);
    // The new data must already be stored here, because DataCount() reads its size.
    if (engine::ScrollPositionController* c = scrollPositionController.Get()) c->SetDataCount(DataCount());
    RefreshCells();
}

void MyFancyScrollView::UpdateSelection(int index) {
    if (engine::ScrollPositionController* c = scrollPositionController.Get()) c->ScrollTo(index, scrollToDuration);
    // The index is set before the refresh because cells compare it with their own item to decide
    // whether they are selected.
    if (_context) _context->SetSelectedIndex(index);
    RefreshCells();
}

void MyFancyScrollView::HandleItemSelected(int index) {
    if (_context) _context->SetSelectedIndex(index);
    RefreshCells();
}

void MyFancyScrollView::HandlePressedCell(MyScrollViewCell* cell) {
    if (cell) UpdateSelection(cell->DataIndex());
}

void MyFancyScrollView::UpdateCellContent(engine::SnapScrollViewCell& cell, int dataIndex) {
    auto* c = dynamic_cast<MyScrollViewCell*>(&cell);
    if (!c || dataIndex < 0 || dataIndex >= DataCount()) return;
    // The context goes in before the content, since UpdateContent reads the selected index from
    // it.
    c->SetContext(_context);
    c->UpdateContent(_cellData[static_cast<std::size_t>(dataIndex)]);
}

}  // namespace host
