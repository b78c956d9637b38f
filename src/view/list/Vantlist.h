#pragma once
// Vantlist: the recycling list, a scroll view that shows a window onto `totalCount` items but
// keeps only the cells it shows plus a margin. Cells are the children of the content in item
// order: child 0 shows item itemTypeStart, the last child item itemTypeEnd - 1 (for grids, rows
// of GetContentConstraintCount() cells). VantlistVertical and VantlistHorizontal are the two
// forms; apart from the recycling they are the toolkit's ScrollRect with the same settings.
//
// Cells come from the list's own pool (resourceManager, made on creation, destroyed with the
// list): the template is prefabNameFunc(i) when set, else prefabName; its pool is made on first
// use with prefabCountFunc(i) (else poolSize) objects. A cell starting to show item i is filled:
// a cell whose LuaBehaviour table has "ScrollCellIndex" gets a method call (cell table, i, the
// table of `luaBehaviour`; without `luaBehaviour` the error "<list name>的Vantlist.luaBehaviour
// 不能为空！" is logged instead); a cell without LuaBehaviour gets the engine message
// "ScrollCellIndex" with i, which requires a receiver. With objectsToFill set, "ScrollCellContent"
// follows with element i (null outside the array). "ScrollCellReturn" precedes every return.
//
// Every bounds update of the scroll view that follows a change of position runs UpdateItems:
// at each edge at most one row is added (the view reached the filled content's edge) or
// removed (the content reaches more than `threshold` beyond it), and the content is shifted by
// the row's size when it changed at its anchored edge, so nothing on screen moves. When rows
// were added and threshold is below their size, threshold becomes 1.1 x that size. A large jump
// fills over several frames; meanwhile elasticity and clamping act only at the real ends of the
// list (before item 0, after the last item), never at an edge the fill has not reached yet.
// reverseDirection counts items from the far end (the content is then anchored at its far
// edge); a negative totalCount is an endless list.
//
// Failures: a template the UI bundle lacks (or a failing callback, logged) makes no cell; the
// list stops filling at that edge until the next ClearCells, RefreshCells or RefillCells.
// RefillCells and RefreshCells keep a finite list's start inside it, so no cell ever shows an
// item past the end: a negative start becomes 0, and a start past the last item (a refill
// beyond the end, a refresh after the list shrank below what was shown) becomes as many items
// before the end as the content showed, so the fill runs toward the end (a reversed list,
// which fills from its end, starts at the end). A grid's start goes back to the beginning of
// its row, or the items before it could never be shown.
//
// Ownership: the cells under the content belong to the list's hierarchy; idle ones to the pool
// object. Callbacks hold their script functions. Threading: main thread only.
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/ui/ScrollRect.h"
#include "script/LuaBehaviour.h"
#include "view/list/ResourceManager.h"

namespace engine {
class GridLayoutGroup;
}

namespace host {

class Vantlist : public engine::ScrollRect {
public:
    using prefabNameDelegate = std::function<std::string(int)>;
    using prefabCountDelegate = std::function<int(int)>;

    // The list's own cell pool, made on creation.
    engine::ObjectRef<ResourceManager> resourceManager;
    // Serialized.
    engine::ObjectRef<LuaBehaviour> luaBehaviour;
    std::string prefabName;
    prefabNameDelegate prefabNameFunc;
    prefabCountDelegate prefabCountFunc;
    int totalCount = 0;
    int poolSize = 5;
    // Per-item payload for "ScrollCellContent"; nullopt: none is sent.
    std::optional<std::vector<engine::ObjectRef<engine::Object>>> objectsToFill;
    float threshold = 100;
    bool reverseDirection = false;
    float rubberScale = 1;
    int itemTypeStart = 0;
    int itemTypeEnd = 0;

    const char* TypeName() const override { return "Vantlist"; }
    // -1 for the vertical form, 1 for the horizontal form.
    int GetDirectionSign() const { return _directionSign; }

    // Returns every cell and empties the list (totalCount 0, objectsToFill unset).
    void ClearCells();
    // Fills the existing cells again from itemTypeStart on; cells past totalCount go back.
    void RefreshCells();
    // Rebuilds the list so that startIdx is the first item and moves the content to its start;
    // the next updates fill the rest of the view.
    void RefillCells(int startIdx = 0);

    // Measured once from the content's layout group: the spacing along the scroll axis, and the
    // cells per row (grid constraint count, else 1).
    float GetContentSpacing();
    int GetContentConstraintCount();

protected:
    explicit Vantlist(int directionSign) : _directionSign(directionSign) {}
    void Awake() override;
    void OnDestroy() override;
    float GetRubberScale() const override { return rubberScale; }
    // Only the edges past the first and the last item are ends the view springs back from; a
    // gap at any other edge is content the next updates fill.
    bool IsContentEnd(int axis, bool minEdge) const override;

    // The cell's extent along the scroll axis, spacing included: the grid's cell size when the
    // content has a grid, else the cell's preferred size.
    float GetSize(engine::RectTransform* item);
    // The content shift that a row of this size at the start compensates.
    virtual engine::Vector2 GetVector(float size) const = 0;
    // The content's grid layout, if any (measured with the spacing).
    engine::GridLayoutGroup* GetGrid();
    // On creation: logs `error` when the content's grid has another constraint than `needed`.
    void RequireGridConstraint(int needed, const char* error) const;

    // The four row operations; each returns the largest cell size it handled (0: nothing).
    float NewItemAtStart();
    float NewItemAtEnd();
    float DeleteItemAtStart();
    float DeleteItemAtEnd();
    // For UpdateItems: clears the change flag / adds a row at an edge and grows the threshold /
    // reports whether any operation changed the content since BeginUpdate.
    void BeginUpdate() { _changed = false; }
    void AddAtStart() { GrowThreshold(NewItemAtStart()); }
    void AddAtEnd() { GrowThreshold(NewItemAtEnd()); }
    bool EndUpdate() const { return _changed; }

private:
    void GrowThreshold(float addedSize);
    engine::RectTransform* InstantiateNextItem(int itemIdx);
    void SendMessageToNewObject(engine::GameObject* cell, int itemIdx);
    void ReturnObjectAndSendMessage(engine::Transform* cell);
    // Fills the children in order for itemTypeEnd, itemTypeEnd + 1, ... while the index exists
    // (all of them for an endless list); returns the others, or every child without reuse.
    void _RefillChildren(bool reuse);
    void _ResetStalls() { _stallAtStart = _stallAtEnd = INT_MIN; }
    // `start` kept inside a finite list (see above); `shown` is how many cells were shown.
    int _StartWithin(int start, int shown);

    int _directionSign;
    float _contentSpacing = -1;
    engine::ObjectRef<engine::GridLayoutGroup> _gridLayout;
    int _contentConstraintCount = 0;
    bool _changed = false;
    // The item index at which filling stopped at each edge (INT_MIN: none).
    int _stallAtStart = INT_MIN;
    int _stallAtEnd = INT_MIN;
};

}  // namespace host
