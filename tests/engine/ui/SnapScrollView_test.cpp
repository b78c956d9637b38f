/*
 * Moves a carousel to given positions and checks which items have cells, where those cells sit and
 * how often they are filled. Item k at scroll position p lands at 0.5 + (k - p) * 0.2, and it is
 * shown while that lies in 0..1, both ends included. A ring of six cells serves the items, with
 * item k taking cell k mod 6, so cells are reused as the position moves. The probe cell and view
 * record what the scroll view tells them, and the tests read that record back.
 */
#include "engine/ui/SnapScrollView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/template/TypeRegistry.h"

namespace {

// A cell that records where the view put it.
class ProbeCell : public engine::SnapScrollViewCell {
public:
    const char* TypeName() const override { return "ProbeCell"; }
    void UpdatePosition(float p) override { position = p; }
    // Starts outside 0..1, so a cell that was never placed can't pass for one at the start of the
    // view.
    float position = -1;
    int contents = 0;  // content updates received
};

class ProbeView : public engine::SnapScrollView {
public:
    const char* TypeName() const override { return "ProbeView"; }
    int count = 0;

protected:
    int ItemCount() const override { return count; }
    // The cast relies on the template carrying a ProbeCell, as SetUp arranges. The item index is
    // ignored because the tests count the fills and not what was filled in.
    void UpdateCellContent(engine::SnapScrollViewCell& cell, int) override { ++static_cast<ProbeCell&>(cell).contents; }
};

class SnapScrollViewTest : public uitest::UiTest {
public:
    void SetUp() override {
        // The base fixture has to run first: CanvasObject() below reads the canvas it creates.
        UiTest::SetUp();
        engine::TypeRegistry::Register<ProbeCell>("ProbeCell");
        auto* root = MakeRect(CanvasObject(), "Carousel", {0, 0}, {500, 200})->GetGameObject();
        view = root->AddComponent<ProbeView>();
        container = MakeRect(root, "Cells", {0, 0}, {500, 200});
        GameObject* base = MakeRect(root, "Cell", {0, 0}, {100, 100})->GetGameObject();
        base->AddComponent<ProbeCell>();
        // Kept inactive so that the template itself is not part of the picture; a test checks that
        // the view leaves it so.
        base->SetActive(false);
        view->cellBase = base;
        view->cellContainer = container;
    }
    // Data index -> cell position of the visible cells.
    std::map<int, float> Shown() const {
        // Keyed by data index, so two cells showing the same data would collapse into one entry;
        // the loop test uses a multimap for that reason.
        std::map<int, float> out;
        for (engine::SnapScrollViewCell* c : view->Cells())
            if (c->IsVisible()) out[c->DataIndex()] = static_cast<ProbeCell*>(c)->position;
        return out;
    }
    ProbeView* view = nullptr;
    engine::RectTransform* container = nullptr;
};

void ExpectShown(const std::map<int, float>& actual, const std::map<int, float>& expected, const std::string& what) {
    // Equal sizes plus a match for each expected index mean that no extra item is shown. A failed
    // ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (const auto& [index, p] : expected) {
        ASSERT_TRUE(actual.count(index)) << what << ": item " << index;
        EXPECT_NEAR(actual.at(index), p, 1e-5f) << what << ": item " << index;
    }
}

TEST_F(SnapScrollViewTest, ItemsAroundThePositionGetCellsAtTheirPlaces) {
    view->count = 10;
    view->UpdatePosition(0);
    // Six steps of 0.2 cover 0..1 with both ends included, as at position 3.5, where item 1 sits
    // at 0.0 and item 6 at 1.0.
    EXPECT_EQ(view->RingSize(), 6);
    ASSERT_EQ(view->Cells().size(), 6u) << "a ring made at once, under the container";
    EXPECT_EQ(container->GetChildCount(), 6);
    EXPECT_FALSE(view->cellBase->IsActiveSelf()) << "the template stays as it was";
    ExpectShown(Shown(), {{0, 0.5f}, {1, 0.7f}, {2, 0.9f}}, "at 0: nothing before the first item");

    view->UpdatePosition(3.5f);
    ExpectShown(Shown(), {{2, 0.2f}, {3, 0.4f}, {4, 0.6f}, {5, 0.8f}, {6, 1.0f}, {1, 0.0f}}, "between two items");
    view->UpdatePosition(9);
    ExpectShown(Shown(), {{7, 0.1f}, {8, 0.3f}, {9, 0.5f}}, "nothing after the last");
}

TEST_F(SnapScrollViewTest, WithLoopTheItemsRepeat) {
    view->loop = true;
    view->count = 3;
    view->UpdatePosition(0);
    std::multimap<int, float> shown;
    // With three items, item -2 wraps to data 1 and item -1 to data 2, so both appear twice. Item
    // 3 would sit at 1.1, which leaves the sixth cell hidden.
    for (engine::SnapScrollViewCell* c : view->Cells())
        if (c->IsVisible()) shown.emplace(c->DataIndex(), static_cast<ProbeCell*>(c)->position);
    // Items -2 .. 2 stand for data 1, 2, 0, 1, 2.
    EXPECT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.count(1), 2u);
    EXPECT_EQ(shown.count(2), 2u);
    EXPECT_EQ(shown.count(0), 1u);
    EXPECT_NEAR(shown.find(0)->second, 0.5f, 1e-5f);
}

TEST_F(SnapScrollViewTest, ACellIsFilledWhenItTakesAnItemNotAtEveryMove) {
    view->count = 10;
    view->UpdatePosition(0);
    auto* first = static_cast<ProbeCell*>(view->CellFor(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->contents, 1);
    view->UpdatePosition(0.3f);
    view->UpdatePosition(0.6f);
    EXPECT_EQ(first->contents, 1) << "item 0 stays in its cell while it is in view";
    // 0.5 + (0 - 0.6) * 0.2 = 0.38: the cell moves although its content was not filled again.
    EXPECT_NEAR(first->position, 0.38f, 1e-5f);
    // At position 5 the items in view are 3 to 7, so item 0 has no cell and item 6 takes over its
    // old one.
    view->UpdatePosition(5);
    EXPECT_EQ(view->CellFor(0), nullptr);
    EXPECT_EQ(first->DataIndex(), 6) << "item k takes cell k mod 6";
    EXPECT_EQ(first->contents, 2) << "a new item fills the cell";
    view->RefreshCells();
    EXPECT_EQ(first->contents, 3) << "a refresh fills every visible cell";

    view->count = 0;
    view->RefreshCells();
    EXPECT_TRUE(Shown().empty()) << "no items: every cell hidden";
}

TEST_F(SnapScrollViewTest, ATemplateWithoutACellIsRefusedOnce) {
    GameObject* plain = MakeRect(CanvasObject(), "Plain", {0, 0}, {10, 10})->GetGameObject();
    view->cellBase = plain;
    view->count = 4;
    view->UpdatePosition(0);
    // The second move tries the same bad template again and must not log a second error.
    view->UpdatePosition(1);
    EXPECT_TRUE(view->Cells().empty());
    EXPECT_EQ(log.CountContaining("has no scroll view cell component"), 1);
    EXPECT_EQ(container->GetChildCount(), 0) << "the copy it tried is gone";
}

}  // namespace
