// The horizontal form, and the reversed forms of both directions.
#include "view/list/VantlistHorizontal.h"

#include <gtest/gtest.h>

#include "ListFixture.h"
#include "engine/core/Destroy.h"
#include "engine/ui/GridLayoutGroup.h"

namespace host::listtest {
namespace {

class VantlistHorizontalTest : public ListFixture {
protected:
    void SetUp() override {
        ListFixture::SetUp();
        StartPackage();
    }
    // Five 100 wide columns fit the 500 wide view, which the expected runs below count on.
    static ListOptions Horizontal(int count) {
        ListOptions o;
        o.vertical = false;
        o.viewSize = {500, 300};
        o.prefabName = "Col100";
        o.totalCount = count;
        return o;
    }
    // RefillCells places only a first part of the cells; the updates that follow add the rest, so
    // positions are read after a second of frames.
    Vantlist* Filled(const ListOptions& o) {
        Vantlist* list = MakeList(o);
        list->RefillCells(0);
        Settle();
        return list;
    }
    // Takes a child index, which equals the item index only while item 0 is the first shown.
    float Left(Vantlist* list, int child) { return ScreenRect(list->content->GetChild(child)).xMin(); }
};

TEST_F(VantlistHorizontalTest, FillsRightwardAndRecyclesWhenDraggedLeft) {
    Vantlist* list = Filled(Horizontal(50));
    EXPECT_EQ(list->GetDirectionSign(), 1);
    EXPECT_EQ(Shown(list), Iota(0, 5)) << "the right edge fills up to the view's edge";
    EXPECT_FLOAT_EQ(Left(list, 0), ViewRect(list).xMin());
    // Seven steps of 50 pixels, three and a half columns, enough for item 0 to go back to the
    // pool.
    Drag(list, {-350, 0}, 7);
    Settle();
    const auto [first, end] = Range(list);
    EXPECT_GT(first, 0);
    EXPECT_EQ(Shown(list), Iota(first, end));
    const engine::Rect view = ViewRect(list);
    EXPECT_LE(ScreenRect(list->content->GetChild(0)).xMin(), view.xMin()) << "no gap at the left";
    // end is one past the last item, so the last child is at end - first - 1.
    EXPECT_GE(ScreenRect(list->content->GetChild(end - first - 1)).xMax(), view.xMax()) << "no gap at the right";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(VantlistHorizontalTest, AGridNeedsAFixedRowCount) {
    ListOptions o = Horizontal(7);
    o.columns = 2;  // rows, for the horizontal form
    Vantlist* list = Filled(o);
    EXPECT_EQ(Shown(list), Iota(0, 7)) << "four columns, the last holding one cell";
    // Two rows per column put item 6 in the fourth column: 6 / 2 = 3 columns of 100 to the right
    // of item 0.
    EXPECT_FLOAT_EQ(Left(list, 6), Left(list, 0) + 300);
    EXPECT_EQ(log.ErrorCount(), 0);
    ListOptions bad = Horizontal(4);
    bad.columns = 2;
    bad.constraint = static_cast<int>(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    // Building the list is enough for the error; no refill is needed.
    MakeList(bad);
    EXPECT_TRUE(log.Contains("[VantlistHorizontal] unsupported GridLayoutGroup constraint", engine::LogType::Error));
}

TEST_F(VantlistHorizontalTest, ReversedFormsStartFromTheFarEnd) {
    struct Case {
        const char* name;
        bool vertical;
    };
    for (const Case& c : {Case{"vertical", true}, Case{"horizontal", false}}) {
        ListOptions o = c.vertical ? ListOptions{} : Horizontal(0);
        o.totalCount = 20;
        o.reverse = true;
        Vantlist* list = Filled(o);
        const auto [first, end] = Range(list);
        EXPECT_EQ(end, 20) << c.name;
        EXPECT_EQ(Shown(list), Iota(first, end)) << c.name;
        const engine::Rect last = ScreenRect(list->content->GetChild(end - first - 1));
        const engine::Rect view = ViewRect(list);
        if (c.vertical) EXPECT_FLOAT_EQ(last.yMin(), view.yMin()) << "the last item at the bottom";
        else EXPECT_FLOAT_EQ(last.xMax(), view.xMax()) << "the last item at the right";
        // Scrolling back towards item 0 adds earlier items where they belong.
        Drag(list, c.vertical ? engine::Vector2(0, -400) : engine::Vector2(400, 0), 8);
        Settle();
        const auto [first2, end2] = Range(list);
        EXPECT_LT(first2, first) << c.name;
        EXPECT_EQ(Shown(list), Iota(first2, end2)) << c.name;
        // Lists are centred on the canvas and Drag aims at the view's centre, so the vertical list
        // must be gone before the horizontal one is dragged.
        engine::Destroy(list->GetGameObject());
        Frames(1);
    }
}

TEST_F(VantlistHorizontalTest, AReversedRefillCountsItsStartFromTheEnd) {
    ListOptions o;
    o.totalCount = 20;
    o.reverse = true;
    Vantlist* list = MakeList(o);
    // Start 3 means item 20 - 3 = 17 at the far edge; item 18 below it is kept by the threshold
    // and item 19 is not made.
    list->RefillCells(3);
    Settle();
    const auto [first, end] = Range(list);
    EXPECT_EQ(Shown(list), Iota(first, end));
    // Keeps the child index 17 - first below from going negative.
    ASSERT_LE(first, 17);
    EXPECT_EQ(end, 19) << "item 18 waits below, within the threshold";
    EXPECT_FLOAT_EQ(ScreenRect(list->content->GetChild(17 - first)).yMin(), ViewRect(list).yMin())
        << "item 17, third from the end, at the bottom edge";
}

}  // namespace
}  // namespace host::listtest
