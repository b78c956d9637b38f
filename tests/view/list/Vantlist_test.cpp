// The recycling list's algorithms on the vertical form: filling, recycling, the three refills,
// the messages to cells and the failures. The horizontal and reversed forms and the random
// sequences are in VantlistHorizontal_test and VantlistVertical_test.
#include "view/list/Vantlist.h"

#include <gtest/gtest.h>

#include "ListFixture.h"
#include "engine/core/Destroy.h"
#include "engine/ui/GridLayoutGroup.h"
#include "view/list/InitOnStart.h"

namespace host::listtest {
namespace {

class VantlistTest : public ListFixture {
protected:
    // Row150 is taller than the initial threshold of 100, and Bare100 has nothing that could
    // receive a message.
    void SetUp() override {
        ListFixture::SetUp();
        StartPackage({{"Row150", CellTemplate("Row150", 150)}, {"Bare100", BareCell()}});
    }
    // A cell without LuaBehaviour and without any receiver of the messages.
    static json BareCell() {
        json t = CellTemplate("Bare100", 100, false);
        // Relies on the order in which CellTemplate lists the components: the third one is the
        // receiver of a cell without Lua.
        t["components"].erase(2);
        return t;
    }
    // Refills from item 0 and lets a second of frames pass, because the updates after RefillCells
    // add the remaining rows and bring the layout to rest.
    Vantlist* Filled(ListOptions o) {
        Vantlist* list = MakeList(o);
        list->RefillCells(0);
        Settle();
        return list;
    }
};

TEST_F(VantlistTest, FillsTheViewAndTheThresholdBelowIt) {
    ListOptions o;
    o.totalCount = 20;  // 500 high view, 100 high rows: five visible and one within the threshold
    Vantlist* list = Filled(o);
    EXPECT_EQ(Shown(list), Iota(0, 6));
    EXPECT_EQ(list->itemTypeStart, 0);
    EXPECT_EQ(list->itemTypeEnd, 6);
    EXPECT_EQ(OwnerFills(), 6) << "each cell filled once, with the owner table";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
    const engine::Rect view = ViewRect(list);
    EXPECT_FLOAT_EQ(ScreenRect(list->content->GetChild(0)).yMax(), view.yMax()) << "item 0 at the top";
}

TEST_F(VantlistTest, ThreeItemsInAFiveRowViewStayThree) {
    ListOptions o;
    o.totalCount = 3;
    // Three rows cover 300 of the 500 high view; the fill has to stop at totalCount, short of the
    // view's edge.
    Vantlist* list = Filled(o);
    EXPECT_EQ(Shown(list), Iota(0, 3));
    EXPECT_EQ(list->content->GetChildCount(), 3) << "no removal at the end while item 0 is shown";
}

TEST_F(VantlistTest, RefreshAfterTheCountDropsRefillsFourAndReturnsThree) {
    ListOptions o;
    o.totalCount = 10;
    // Six rows are visible and a seventh lies within the threshold, hence items 0 to 6.
    o.viewSize = {300, 600};
    Vantlist* list = Filled(o);
    ASSERT_EQ(Shown(list), Iota(0, 7));
    const int fills = OwnerFills();
    list->totalCount = 4;
    list->RefreshCells();
    // Checked before a frame runs: RefreshCells itself refills the four and returns the other
    // three of seven.
    EXPECT_EQ(Shown(list), Iota(0, 4));
    EXPECT_EQ(list->itemTypeEnd, 4);
    EXPECT_EQ(OwnerFills() - fills, 4) << "the kept cells are filled again";
    EXPECT_EQ(list->resourceManager->poolDict.at("Row100")->objectsInUse, 4) << "three went back";
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 4));
}

TEST_F(VantlistTest, AGridOfSevenInThreeColumnsEndsWithAOneCellRow) {
    ListOptions o;
    o.columns = 3;
    o.cellSize = {100, 100};
    o.totalCount = 7;
    Vantlist* list = Filled(o);
    EXPECT_EQ(list->GetContentConstraintCount(), 3);
    EXPECT_EQ(Shown(list), Iota(0, 7));
    const engine::Rect last = ScreenRect(list->content->GetChild(6));
    EXPECT_FLOAT_EQ(last.yMax(), ScreenRect(list->content->GetChild(0)).yMax() - 200) << "item 6 opens the third row";
    // The three rows already fit, so this over-stretches the list and it springs back; the empty
    // space must not draw in new rows.
    Drag(list, {0, 300}, 6);
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 7)) << "no row beyond item 6";
}

TEST_F(VantlistTest, AGridScrolledDownRecyclesWholeRows) {
    ListOptions o;
    o.columns = 3;
    o.totalCount = 300;
    Vantlist* list = Filled(o);
    ASSERT_EQ(Shown(list), Iota(0, 18));
    // A positive y velocity moves the content up, towards later items.
    list->SetVelocity({0, 3000});
    Settle(2);
    const auto [first, end] = Range(list);
    EXPECT_GT(first, 0);
    EXPECT_EQ(first % 3, 0) << "rows start at a multiple of the column count";
    EXPECT_EQ(Shown(list), Iota(first, end));
    // Seven rows at most, one more than at rest at the top.
    EXPECT_LE(end - first, 21);
}

TEST_F(VantlistTest, AnEndlessListKeepsAddingRowsWhileTheUserScrollsDown) {
    ListOptions o;
    o.totalCount = -1;
    Vantlist* list = Filled(o);
    ASSERT_EQ(Shown(list), Iota(-1, 6)) << "an endless list goes on above item 0 as well";
    int lastEnd = 6;
    // Each drag is shorter than the view (8 steps of 50), and lastEnd moves along so that the end
    // must grow with each one.
    for (int drag = 0; drag < 5; ++drag) {
        Drag(list, {0, 400}, 8);
        Settle(0.5);
        const auto [first, end] = Range(list);
        EXPECT_GT(end, lastEnd) << "drag " << drag;
        EXPECT_EQ(Shown(list), Iota(first, end));
        EXPECT_LE(end - first, 8) << "cells go back as they leave";
        lastEnd = end;
    }
    list->RefreshCells();
    EXPECT_EQ(list->content->GetChildCount(), 0) << "RefreshCells of an endless list returns every cell";
}

TEST_F(VantlistTest, ACellTallerThanTheThresholdRaisesIt) {
    ListOptions o;
    o.prefabName = "Row150";
    o.totalCount = 10;
    Vantlist* list = MakeList(o);
    list->RefillCells(0);
    EXPECT_FLOAT_EQ(list->threshold, 100) << "RefillCells' own row does not grow it";
    // Rows of 150 exceed 100, so this update sets 150 x 1.1 = 165; later rows are lower than that
    // and leave it alone.
    Frames(1);
    EXPECT_FLOAT_EQ(list->threshold, 165) << "1.1 x the first row added by an update";
    Settle();
    EXPECT_FLOAT_EQ(list->threshold, 165);
    EXPECT_EQ(Shown(list), Iota(0, 4)) << "600 of cells over a 500 high view";
}

TEST_F(VantlistTest, WithPerIndexTemplatesRefillReturnsEveryCellFirst) {
    ListOptions o;
    o.totalCount = 8;
    Vantlist* list = MakeList(o);
    bool even40 = true;
    // Captures even40 by reference, so flipping it swaps the templates without setting a new
    // function. Four rows of 40 and four of 60 come to 400, less than the view, so all eight items
    // are shown either way.
    list->prefabNameFunc = [&](int i) { return (i % 2 == 0) == even40 ? std::string("Row40") : std::string("Row60"); };
    list->RefillCells(0);
    Settle();
    ASSERT_EQ(Shown(list), Iota(0, 8));
    // Pooled copies carry their template's name, so the object name tells which pool a cell came
    // from; a cell reused across the swap would show the old name.
    auto expectTemplates = [&] {
        for (int i = 0; i < list->content->GetChildCount(); ++i)
            EXPECT_EQ(list->content->GetChild(i)->GetGameObject()->name, list->prefabNameFunc(i)) << i;
    };
    expectTemplates();
    even40 = false;
    list->RefillCells(0);
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 8));
    expectTemplates();
    EXPECT_FLOAT_EQ(ScreenRect(list->content->GetChild(1)).height, 40) << "the layout uses each template's height";
}

TEST_F(VantlistTest, RefillStartsAtTheIndexAndResetsThePosition) {
    ListOptions o;
    o.totalCount = 100;
    Vantlist* list = Filled(o);
    Drag(list, {0, 250}, 5);
    Settle();
    // Without this the velocity check below would pass on a list already at rest.
    list->SetVelocity({0, 800});
    list->RefillCells(40);
    EXPECT_EQ(list->GetVelocity(), engine::Vector2()) << "the movement stops";
    EXPECT_FLOAT_EQ(list->content->anchoredPosition.y, 0);
    Settle();
    // Items 40 to 44 fill the view, while 39 and 45 wait on either side within the threshold.
    EXPECT_EQ(Shown(list), Iota(39, 46)) << "item 40 at the top, one row above within the threshold";
    EXPECT_FLOAT_EQ(ScreenRect(list->content->GetChild(1)).yMax(), ViewRect(list).yMax());
    list->RefillCells(250);
    Settle();
    // A start past the end goes back by what the list showed (seven cells): item 93 at the top.
    const auto [first, end] = Range(list);
    EXPECT_EQ(Shown(list), Iota(first, end));
    EXPECT_LE(end, 100) << "never an item past the end";
    // Item 93 is child 93 - first, since first also counts rows kept above the view.
    EXPECT_FLOAT_EQ(ScreenRect(list->content->GetChild(93 - first)).yMax(), ViewRect(list).yMax());
}

TEST_F(VantlistTest, RefreshAfterTheListShrankPastTheShownRowsShowsItsEnd) {
    ListOptions o;
    o.totalCount = 100;
    Vantlist* list = Filled(o);
    list->RefillCells(60);
    Settle();
    // The view is at item 60, so a count of 20 leaves none of the shown items valid and the
    // refresh has to move back to the end of the list.
    list->totalCount = 20;
    list->RefreshCells();
    Settle();
    const auto [first, end] = Range(list);
    EXPECT_EQ(end, 20);
    EXPECT_EQ(Shown(list), Iota(first, end));
    EXPECT_LT(first, 20);
}

TEST_F(VantlistTest, ClearReturnsEveryCellAndEmptiesTheList) {
    ListOptions o;
    o.prefabName = "Probe100";
    o.totalCount = 20;
    Vantlist* list = Filled(o);
    list->objectsToFill = std::vector<engine::ObjectRef<engine::Object>>{};
    std::vector<CellProbe*> probes;
    // Collected now, because clearing takes the cells out of the content; they live on in the
    // pool, so the pointers stay usable.
    for (engine::Transform* t : list->content->Children()) probes.push_back(t->GetGameObject()->GetComponent<CellProbe>());
    list->ClearCells();
    EXPECT_EQ(list->content->GetChildCount(), 0);
    EXPECT_EQ(list->totalCount, 0);
    EXPECT_EQ(list->itemTypeStart, 0);
    EXPECT_EQ(list->itemTypeEnd, 0);
    EXPECT_FALSE(list->objectsToFill.has_value());
    for (CellProbe* p : probes) EXPECT_EQ(p->returns, 1);
    Settle();
    EXPECT_EQ(list->content->GetChildCount(), 0) << "an empty list stays empty";
}

TEST_F(VantlistTest, CellsWithoutLuaBehaviourGetEngineMessages) {
    ListOptions o;
    o.prefabName = "Probe100";
    o.totalCount = 10;
    Vantlist* list = MakeList(o);
    engine::GameObject* payload = engine::GameObject::Create("Payload");
    // Items 0 and 1 have an entry, null and the payload; items 2 to 5 lie outside the array.
    list->objectsToFill = std::vector<engine::ObjectRef<engine::Object>>{nullptr, payload};
    list->RefillCells(0);
    Settle();
    ASSERT_EQ(Shown(list), Iota(0, 6));
    auto probe = [&](int child) { return list->content->GetChild(child)->GetGameObject()->GetComponent<CellProbe>(); };
    EXPECT_EQ(probe(1)->content, payload) << "element 1 of objectsToFill";
    EXPECT_EQ(probe(0)->content, nullptr);
    EXPECT_EQ(probe(4)->contents, 1) << "outside the array: null is still sent";
    EXPECT_EQ(probe(4)->content, nullptr);
    // Held across the drag: the cell is returned to the pool, not destroyed, and may be reused and
    // returned again, so returns can exceed 1.
    CellProbe* top = probe(0);
    Drag(list, {0, 300}, 6);
    Settle();
    EXPECT_GE(top->returns, 1) << "ScrollCellReturn before the cell went back";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(VantlistTest, ACellWithoutAnyReceiverIsReportedButShown) {
    ListOptions o;
    o.prefabName = "Bare100";
    o.totalCount = 2;
    Vantlist* list = Filled(o);
    EXPECT_EQ(list->content->GetChildCount(), 2);
    EXPECT_EQ(log.CountContaining("SendMessage ScrollCellIndex has no receiver!"), 2);
    list->ClearCells();
    EXPECT_EQ(log.CountContaining("ScrollCellReturn"), 0) << "returning needs no receiver";
}

TEST_F(VantlistTest, AListWithoutLuaBehaviourLogsForEveryFill) {
    ListOptions o;
    o.withOwner = false;
    o.totalCount = 3;
    Vantlist* list = Filled(o);
    EXPECT_EQ(list->content->GetChildCount(), 3) << "the cells are shown, unfilled";
    EXPECT_EQ(Shown(list), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(log.CountContaining("List的Vantlist.luaBehaviour不能为空！"), 3);
}

TEST_F(VantlistTest, AMissingTemplateStopsTheFillWithOneError) {
    ListOptions o;
    o.totalCount = 10;
    Vantlist* list = MakeList(o);
    // Items 0 to 2 have a template and item 3 does not, so the fill breaks off in a view with room
    // for more.
    list->prefabNameFunc = [](int i) { return i < 3 ? std::string("Row100") : std::string("Nope"); };
    list->RefillCells(0);
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 3)) << "no cell for item 3, none after it";
    // A second of updates has passed, so a single error also means the failed item is not tried
    // again on each frame.
    EXPECT_EQ(log.CountContaining("[ResourceManager] Invalide prefab name for pooling :Nope"), 1) << log.Dump();
    list->prefabNameFunc = nullptr;
    list->RefreshCells();
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 6)) << "a refresh tries again";
}

TEST_F(VantlistTest, AFailingNameCallbackIsLoggedAndMakesNoCell) {
    ListOptions o;
    o.totalCount = 10;
    Vantlist* list = MakeList(o);
    list->prefabNameFunc = [](int i) -> std::string {
        // Thrown after items 0 and 1 have been made; the fill has to log the exception and keep
        // those two cells.
        if (i == 2) throw std::runtime_error("no name for 2");
        return "Row100";
    };
    list->RefillCells(0);
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 2));
    EXPECT_TRUE(log.Contains("no name for 2", engine::LogType::Exception));
}

TEST_F(VantlistTest, GridConstraintsTheFormCannotUseAreLogged) {
    using C = engine::GridLayoutGroup::Constraint;
    struct Case {
        C constraint;
        const char* expected;
    };
    for (const Case& c : {Case{C::FixedRowCount, "[VantlistVertical] unsupported GridLayoutGroup constraint"},
                          Case{C::Flexible, "[Vantlist] Flexible not supported yet"}}) {
        // Messages of the previous case must not satisfy this one.
        log.Clear();
        ListOptions o;
        o.columns = 2;
        o.constraint = static_cast<int>(c.constraint);
        o.totalCount = 4;
        Vantlist* list = MakeList(o);
        list->RefillCells(0);
        EXPECT_TRUE(log.Contains(c.expected)) << c.expected << "\n" << log.Dump();
        engine::Destroy(list->GetGameObject());
        Frames(1);
    }
}

TEST_F(VantlistTest, InitOnStartFillsTheListBeforeItsFirstFrame) {
    ListOptions o;
    o.totalCount = 4;
    Vantlist* list = MakeList(o);
    list->GetGameObject()->AddComponent<InitOnStart>();
    EXPECT_EQ(list->content->GetChildCount(), 0);
    // Adding the component fills nothing by itself; the first cells come with its start in this
    // frame.
    Frames(1);
    EXPECT_GE(list->content->GetChildCount(), 1);
    Settle();
    EXPECT_EQ(Shown(list), Iota(0, 4));
}

TEST_F(VantlistTest, ScrollingRecyclesTheSameCellObjects) {
    ListOptions o;
    o.totalCount = 1000;
    Vantlist* list = Filled(o);
    // A warm-up, because a scrolled view can cut a row at both edges and so needs more cells than
    // the first fill.
    Drag(list, {0, 450}, 5);
    Settle(0.3);
    const int made = list->resourceManager->LiveObjectCount();  // after a first pass over the view
    // Ten more drags of 450, four and a half rows each, reach well past item 20.
    for (int i = 0; i < 10; ++i) {
        Drag(list, {0, 450}, 5);
        Settle(0.3);
    }
    EXPECT_GT(Range(list).first, 20);
    // The count covers idle objects too, so equality means the drags were served from the pool.
    EXPECT_EQ(list->resourceManager->LiveObjectCount(), made) << "no new cell after the first pass";
    EXPECT_LE(list->content->GetChildCount(), 7);
}

TEST_F(VantlistTest, DestroyingTheListDestroysItsPool) {
    ListOptions o;
    o.totalCount = 5;
    Vantlist* list = Filled(o);
    // Taken before the list is destroyed, and as an ObjectRef, since it is read after the manager
    // is gone.
    engine::ObjectRef<engine::GameObject> pool(list->resourceManager->GetGameObject());
    EXPECT_EQ(pool->name, "ResourceManagerRow100");
    engine::Destroy(list->GetGameObject());
    Frames(1);
    EXPECT_EQ(pool.Get(), nullptr);
}

}  // namespace
}  // namespace host::listtest
