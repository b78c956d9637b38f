// GCC 12 at -O1 reports the script values built for the cell call as maybe-uninitialized (a
// false positive inside std::variant's copy); every value is constructed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "view/list/Vantlist.h"

#include <algorithm>
#include <exception>

#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Log.h"
#include "engine/ui/InterfaceCast.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutUtility.h"

namespace host {
namespace {

// The list's operations act only on a running engine (the application is playing).
bool IsPlaying() { return engine::Engine::Current() != nullptr; }

}  // namespace

// The manager sits on a root object of its own, not under the list, so OnDestroy has to destroy it
// or the idle cells would outlive the list.
void Vantlist::Awake() { resourceManager = ResourceManager::Create(prefabName); }

void Vantlist::OnDestroy() {
    if (ResourceManager* rm = resourceManager.Get()) engine::Destroy(rm->GetGameObject());
}

// Tells whether no items are left to load past one edge. An axis the list does not scroll along
// counts as ended, and an endless list (negative totalCount) never ends on its own axis. With 20
// items and the range 13 to 20 in a vertical list, the min edge (bottom) is at its end and the top
// is not.
bool Vantlist::IsContentEnd(int axis, bool minEdge) const {
    if (axis != (_directionSign == -1 ? 1 : 0)) return true;
    if (totalCount < 0) return false;
    // The first items sit at the top of a vertical list and at the left of a horizontal one.
    const bool startEdge = _directionSign == -1 ? !minEdge : minEdge;
    return startEdge ? itemTypeStart <= 0 : itemTypeEnd >= totalCount;
}

// ---- measurements ----

float Vantlist::GetContentSpacing() {
    // A negative value means not measured yet. The first call stores the spacing, or 0 when there
    // is no content or layout group, and later calls return it unchanged.
    if (_contentSpacing >= 0) return _contentSpacing;
    _contentSpacing = 0;
    engine::RectTransform* c = content.Get();
    if (!c) return _contentSpacing;
    engine::GameObject* go = c->GetGameObject();
    if (auto* group = go->GetComponent<engine::HorizontalOrVerticalLayoutGroup>()) _contentSpacing = group->GetSpacing();
    if (auto* grid = go->GetComponent<engine::GridLayoutGroup>()) {
        _gridLayout = grid;
        const engine::Vector2 spacing = grid->GetSpacing();
        _contentSpacing = _directionSign == -1 ? spacing.y : spacing.x;
    }
    return _contentSpacing;
}

engine::GridLayoutGroup* Vantlist::GetGrid() {
    // Called for its side effect: it stores the grid handle that is read next.
    GetContentSpacing();
    return _gridLayout.Get();
}

// Gives the item's length along the scroll axis plus one spacing, the distance by which a row
// moves its neighbours: a cell of 100 with spacing 10 gives 110. In a grid the fixed cell size
// counts and the item itself is not measured.
float Vantlist::GetSize(engine::RectTransform* item) {
    const int axis = _directionSign == -1 ? 1 : 0;
    const float spacing = GetContentSpacing();
    if (engine::GridLayoutGroup* grid = GetGrid()) return (axis == 0 ? grid->GetCellSize().x : grid->GetCellSize().y) + spacing;
    return engine::LayoutUtility::GetPreferredSize(item, axis) + spacing;
}

void Vantlist::RequireGridConstraint(int needed, const char* error) const {
    engine::RectTransform* c = content.Get();
    auto* grid = c ? c->GetGameObject()->GetComponent<engine::GridLayoutGroup>() : nullptr;
    // Only logs; content without a grid passes.
    if (grid && static_cast<int>(grid->GetConstraint()) != needed) engine::Log::Error(error);
}

// Gives the number of items per row, 1 without a grid. Zero or less means not read yet; a positive
// result is kept. The row methods divide by it.
int Vantlist::GetContentConstraintCount() {
    if (_contentConstraintCount > 0) return _contentConstraintCount;
    _contentConstraintCount = 1;
    engine::RectTransform* c = content.Get();
    if (!c) return _contentConstraintCount;
    if (auto* grid = c->GetGameObject()->GetComponent<engine::GridLayoutGroup>()) {
        if (grid->GetConstraint() == engine::GridLayoutGroup::Constraint::Flexible)
            engine::Log::Warning("[Vantlist] Flexible not supported yet");
        _contentConstraintCount = grid->GetConstraintCount();
    }
    return _contentConstraintCount;
}

// ---- cells ----

engine::RectTransform* Vantlist::InstantiateNextItem(int itemIdx) {
    ResourceManager* rm = resourceManager.Get();
    engine::RectTransform* c = content.Get();
    if (!rm || !c) return nullptr;
    std::string name;
    int size = 0;
    // The callbacks may throw; the exception is logged and becomes a null result, which
    // NewItemAtStart and NewItemAtEnd treat as a stall.
    try {
        name = prefabNameFunc ? prefabNameFunc(itemIdx) : prefabName;
        size = prefabCountFunc ? prefabCountFunc(itemIdx) : poolSize;
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
        return nullptr;
    }
    // size goes in as autoCreate: below 1 no pool is made, so a name without a pool yields no
    // cell.
    engine::GameObject* go = rm->GetObjectFromPool(name, true, size);
    if (!go) return nullptr;
    engine::RectTransform* rt = go->GetRectTransform();
    if (!rt) {
        engine::Log::Errorf("[Vantlist] cell template '{}' has no RectTransform", name);
        // Given back so the pool does not go on counting it as in use.
        rm->ReturnObjectToPool(go);
        return nullptr;
    }
    rt->SetParent(c, false);
    go->SetActive(true);
    SendMessageToNewObject(go, itemIdx);
    return rt;
}

void Vantlist::SendMessageToNewObject(engine::GameObject* cell, int itemIdx) {
    // A cell with a LuaBehaviour gets its index through the script table only, and hears nothing
    // if that table lacks the function. Any other cell must have a receiver for the message.
    if (auto* lb = engine::FirstAs<LuaBehaviour>(cell->Components())) {
        if (lb->table.IsValid() && lb->table.HasFunction("ScrollCellIndex")) {
            if (LuaBehaviour* owner = luaBehaviour.Get())
                lb->table.Call("ScrollCellIndex", itemIdx, owner->table);
            else
                engine::Log::Error(GetGameObject()->name + "的Vantlist.luaBehaviour不能为空！");
        }
    } else {
        cell->SendMessage("ScrollCellIndex", engine::MessageArg(itemIdx), engine::SendMessageOptions::RequireReceiver);
    }
    if (objectsToFill) {
        // An index outside objectsToFill still sends the message, with a null payload, so a reused
        // cell can drop its earlier content.
        engine::Object* payload = nullptr;
        if (itemIdx >= 0 && static_cast<std::size_t>(itemIdx) < objectsToFill->size())
            payload = (*objectsToFill)[static_cast<std::size_t>(itemIdx)].Get();
        cell->SendMessage("ScrollCellContent", engine::MessageArg(payload), engine::SendMessageOptions::DontRequireReceiver);
    }
}

// The cell is told before it leaves. The pool then re-parents it at once, so the content's child
// count drops during the call; the loops that remove cells build on this.
void Vantlist::ReturnObjectAndSendMessage(engine::Transform* cell) {
    engine::GameObject* go = cell->GetGameObject();
    go->SendMessage("ScrollCellReturn", {}, engine::SendMessageOptions::DontRequireReceiver);
    if (ResourceManager* rm = resourceManager.Get()) rm->ReturnObjectToPool(go);
    else engine::Destroy(go);  // no pool to go back to: it must still leave the content
}

// ---- rows ----

float Vantlist::NewItemAtStart() {
    engine::RectTransform* c = content.Get();
    const int ccc = GetContentConstraintCount();
    // Only a whole row is added at the start: with rows of 3 and a first item of 2, nothing is.
    // _stallAtStart holds the index where making a cell last failed, so the same place is not
    // tried again until the stalls are reset.
    if (!c || (totalCount >= 0 && itemTypeStart - ccc < 0) || itemTypeStart == _stallAtStart) return 0;
    float size = 0;
    for (int i = 0; i < ccc; ++i) {
        // Counting down while inserting in front keeps the order: from 6 with rows of 3, items 5,
        // 4 and 3 are made and stand as 3, 4, 5.
        --itemTypeStart;
        engine::RectTransform* item = InstantiateNextItem(itemTypeStart);
        if (!item) {
            ++itemTypeStart;
            _stallAtStart = itemTypeStart;
            break;
        }
        item->SetAsFirstSibling();
        size = std::max(GetSize(item), size);
        _changed = true;
    }
    // The content moves by the new row's length to make up for the cells it pushed along. A
    // reversed list makes this correction when its end changes instead.
    if (!reverseDirection && size != 0) ShiftContent(GetVector(size));
    return size;
}

float Vantlist::NewItemAtEnd() {
    engine::RectTransform* c = content.Get();
    if (!c || (totalCount >= 0 && itemTypeEnd >= totalCount) || itemTypeEnd == _stallAtEnd) return 0;
    // With rows of 4 and 10 cells present, 4 - 10 % 4 = 2 cells are made; with 8 present, a full
    // row of 4.
    const int ccc = GetContentConstraintCount();
    // A partly filled last row is completed first.
    const int count = ccc - (c->GetChildCount() % ccc);
    float size = 0;
    for (int i = 0; i < count; ++i) {
        engine::RectTransform* item = InstantiateNextItem(itemTypeEnd);
        if (!item) {
            _stallAtEnd = itemTypeEnd;
            break;
        }
        size = std::max(GetSize(item), size);
        // Raised only once the cell exists, so a failure needs no undoing, unlike at the start.
        ++itemTypeEnd;
        _changed = true;
        if (totalCount >= 0 && itemTypeEnd >= totalCount) break;
    }
    if (reverseDirection && size != 0) ShiftContent(-GetVector(size));
    return size;
}

float Vantlist::DeleteItemAtStart() {
    engine::RectTransform* c = content.Get();
    // The start is left alone once the range comes within one item of the end: with 20 items, from
    // itemTypeEnd 19 on.
    if (!c || (totalCount >= 0 && itemTypeEnd >= totalCount - 1) || c->GetChildCount() == 0) return 0;
    const int ccc = GetContentConstraintCount();
    float size = 0;
    for (int i = 0; i < ccc; ++i) {
        // Child 0 each time, because a cell the pool takes back leaves the content and the next
        // one moves up.
        auto* first = static_cast<engine::RectTransform*>(c->GetChild(0));
        // Measured before the return, while the cell is still laid out in the content.
        size = std::max(GetSize(first), size);
        ReturnObjectAndSendMessage(first);
        ++itemTypeStart;
        _changed = true;
        if (c->GetChildCount() == 0) break;
    }
    if (!reverseDirection && size != 0) ShiftContent(-GetVector(size));
    return size;
}

float Vantlist::DeleteItemAtEnd() {
    engine::RectTransform* c = content.Get();
    const int ccc = GetContentConstraintCount();
    if (!c || (totalCount >= 0 && itemTypeStart < ccc) || c->GetChildCount() == 0) return 0;
    float size = 0;
    for (int i = 0; i < ccc; ++i) {
        auto* last = static_cast<engine::RectTransform*>(c->GetChild(c->GetChildCount() - 1));
        size = std::max(GetSize(last), size);
        ReturnObjectAndSendMessage(last);
        --itemTypeEnd;
        _changed = true;
        // Stops at a row boundary, so a short last row goes by itself: with rows of 4 and
        // itemTypeEnd 10, items 9 and 8 are removed and the end becomes 8.
        if (itemTypeEnd % ccc == 0 || c->GetChildCount() == 0) break;
    }
    if (reverseDirection && size != 0) ShiftContent(GetVector(size));
    return size;
}

// Raises the margin and never lowers it: a cell of 100 against a threshold of 80 makes it 110.
void Vantlist::GrowThreshold(float addedSize) {
    // A cell larger than the margin would otherwise be removed and added on alternate frames.
    if (addedSize > 0 && threshold < addedSize) threshold = addedSize * 1.1f;
}

// ---- operations ----

void Vantlist::ClearCells() {
    if (!IsPlaying()) return;
    // The count is cleared too, so totalCount must be set again before a refill can show anything.
    itemTypeStart = itemTypeEnd = totalCount = 0;
    objectsToFill.reset();
    _ResetStalls();
    engine::RectTransform* c = content.Get();
    if (!c) return;
    // Goes backwards because each return shortens the child list; the check inside covers a
    // ScrollCellReturn handler that removes further cells.
    for (int i = c->GetChildCount() - 1; i >= 0; --i)
        if (i < c->GetChildCount()) ReturnObjectAndSendMessage(c->GetChild(i));
}

// Walks the cells in order, giving each the next index from itemTypeEnd while items remain and
// returning the rest. The position advances only past cells that stay. With 5 cells, a start of 8
// and 10 items, the first two become items 8 and 9 and three go back.
void Vantlist::_RefillChildren(bool reuse) {
    engine::RectTransform* c = content.Get();
    if (!c) return;
    int i = 0;
    while (i < c->GetChildCount()) {
        engine::Transform* child = c->GetChild(i);
        if (reuse && (totalCount < 0 || itemTypeEnd < totalCount)) {
            SendMessageToNewObject(child->GetGameObject(), itemTypeEnd);
            ++itemTypeEnd;
            ++i;
            continue;
        }
        ReturnObjectAndSendMessage(child);
        if (i < c->GetChildCount() && c->GetChild(i) == child) ++i;  // refused by the pool: leave it
    }
}

// Brings a start index into the list and onto the beginning of a row. With 20 items, rows of 3 and
// 6 cells shown, 25 becomes 14 and then 12. An endless list accepts any start, and a reversed one
// is limited to 0 through totalCount without row rounding.
int Vantlist::_StartWithin(int start, int shown) {
    if (totalCount < 0) return start;
    if (start < 0 || totalCount == 0) return 0;
    if (reverseDirection) return std::min(start, totalCount);
    // Rows begin at multiples of the row length, or the items before the first row could
    // never be shown (a row is added at the start only whole).
    const int ccc = GetContentConstraintCount();
    if (start >= totalCount) start = std::max(0, totalCount - std::max(shown, 1));
    return start / ccc * ccc;
}

void Vantlist::RefreshCells() {
    if (!IsPlaying() || !IsActiveAndEnabled()) return;
    _ResetStalls();
    engine::RectTransform* c = content.Get();
    // Counted before the refill, which may send these cells away.
    const int shown = c ? c->GetChildCount() : 0;
    // The range is emptied and then counted up again over the cells already present, so the first
    // item shown stays the same.
    itemTypeEnd = itemTypeStart;
    // An endless list (negative count) returns every cell here.
    _RefillChildren(totalCount >= 0);
    // An empty range means no cell was kept, for instance because the list shrank: a start of 12
    // with 8 items left, 4 cells shown and rows of 1 becomes 4.
    if (itemTypeEnd == itemTypeStart) itemTypeStart = itemTypeEnd = _StartWithin(itemTypeStart, shown);
}

void Vantlist::RefillCells(int startIdx) {
    if (!IsPlaying()) return;
    StopMovement();
    _ResetStalls();
    engine::RectTransform* c = content.Get();
    // In a reversed list startIdx counts back from the end: with 20 items, 5 gives a start of 15.
    itemTypeStart = _StartWithin(reverseDirection ? totalCount - startIdx : startIdx, c ? c->GetChildCount() : 0);
    itemTypeEnd = itemTypeStart;
    // With per-index templates every cell goes back: an index may need another template.
    _RefillChildren(!prefabNameFunc);
    if (c) {
        // Makes one row at most, and none for an endless list, since the child count is never
        // below a negative totalCount.
        if (c->GetChildCount() < totalCount) NewItemAtEnd();
        // Only the coordinate along the scroll axis returns to 0; the other is written back
        // unchanged.
        engine::Vector2 pos = c->anchoredPosition;
        (_directionSign == -1 ? pos.y : pos.x) = 0;
        c->anchoredPosition = pos;
    }
}

}  // namespace host
