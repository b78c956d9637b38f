/*
 * Runs a Lua-scripted carousel in the view fixture and checks which items its cells show, where
 * they stand and what the scripts are told. SetUp builds the objects while the screen is inactive,
 * then activates it so that the scripts and the view wake with their fields filled. The carousel
 * tests first hand over items through the script API, then select, swipe or tap, let the engine
 * run so that the scroll can end, and compare the Lua log with the expected calls. The last test
 * needs no fixture, since it checks a static calculation.
 */
#include "view/widget/MyFancyScrollView.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/asset/AnimationClip.h"
#include "engine/asset/AnimatorController.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollPositionController.h"
#include "view/ViewFixture.h"
#include "view/widget/MyScrollViewCell.h"

namespace host {
namespace {

using Type = LuaBehaviour::LuaUIControls::LuaUIType;

// The screen's table gets the carousel as the control "Carousel" and, in its Awake, sets the
// selection callback; each cell's table records what it is given and its face's taps.
const char* kScreen = R"(
    log = {}
    local Screen = {}
    function Screen:Awake()
        self.Carousel.OnSelectedIndexChanged = function(i) log[#log + 1] = 'selected ' .. i end
    end
    return Screen)";
// UpdateContent logs a selected item alone, marked with '*', so refreshes of the other cells leave
// no trace in the expected logs. It stores the item's name first, and the tap listener reads it at
// the time of the tap, so the listener set in Awake still names the right item when the cell is
// given another one.
const char* kCell = R"(
    local Cell = {}
    function Cell:Awake()
        self.Face.onClick:AddListener(function() log[#log + 1] = 'tap ' .. self.item end)
    end
    function Cell:UpdateContent(item, selected)
        self.item = item and item.name or 'nil'
        if selected then log[#log + 1] = 'content ' .. self.item .. '*' end
    end
    return Cell)";

// Screen > Carousel (500 x 200, the controller and the view) > Cells (the container) and an
// inactive CellTemplate (the cell, with an animator holding "scroll", and a Face button).
class MyFancyScrollViewTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        Start({{"Main", ""}, {"Screen", kScreen}, {"Cell", kCell}});
        GameObject* screen = GameObject::CreateChild("Screen", CanvasObject()->GetTransform(), true);
        // Kept inactive until the end of SetUp: the components read their fields and controls when
        // they wake, so these must be set before activation.
        screen->SetActive(false);
        GameObject* carousel = MakeRect(screen, "Carousel", {0, 0}, {500, 200})->GetGameObject();
        carousel->AddComponent<engine::Image>();
        controller = carousel->AddComponent<engine::ScrollPositionController>();
        controller->scrollSensitivity = 5;
        controller->inertia = false;
        view = carousel->AddComponent<MyFancyScrollView>();
        view->scrollPositionController = controller;
        GameObject* cells = MakeRect(carousel, "Cells", {0, 0}, {500, 200})->GetGameObject();
        view->cellContainer = cells->GetRectTransform();

        GameObject* cell = MakeRect(carousel, "CellTemplate", {0, 0}, {100, 100})->GetGameObject();
        cell->SetActive(false);
        auto* animator = cell->AddComponent<engine::Animator>();
        animator->controller = std::make_shared<engine::AnimatorController>();
        animator->controller->animationClips.push_back(engine::AnimationClip::Create("scroll", 1, false));
        GameObject* face = MakeRect(cell, "Face", {0, 0}, {0, 0})->GetGameObject();
        // Anchoring to the corners of the cell makes the face follow the cell's size.
        face->GetRectTransform()->anchorMin = {0, 0};
        face->GetRectTransform()->anchorMax = {1, 1};
        face->AddComponent<engine::Image>();
        auto* faceButton = face->AddComponent<engine::Button>();
        auto* cellScript = cell->AddComponent<LuaBehaviour>();
        cellScript->script = "Cell";
        // The control is what the cell's script sees as self.Face, so the object's name must match
        // the Lua code.
        cellScript->controls.push_back({face, Type::Button});
        auto* c = cell->AddComponent<MyScrollViewCell>();
        c->animator = animator;
        c->button = faceButton;
        c->behaviour = cellScript;
        view->cellBase = cell;

        auto* screenScript = screen->AddComponent<LuaBehaviour>();
        screenScript->script = "Screen";
        screenScript->controls.push_back({carousel, Type::MyFancyScrollView});
        screen->SetActive(true);  // Awake in order: the screen's table first, then the view
        // The tests' snippets reach the view through this Lua global. Run returns the error text,
        // which is empty on success.
        ASSERT_EQ(Run("carousel = GameObject.Find('Canvas/Screen/Carousel'):GetComponent(MyFancyScrollView)"), "");
    }
    std::string Log() { return Eval("table.concat(log, ', ')").AsString(); }
    // The scripts look up the global log at each call, so they write to the new table from here
    // on.
    void ClearLog() { ASSERT_EQ(Run("log = {}"), ""); }
    // Items "h0" .. "h<n-1>" through the script API.
    void SetItems(int n) {
        // The Lua list starts at 1 but the view counts from 0: with n = 5 the loop runs from 0 to
        // 4, and items[1] is "h0", the view's item 0.
        ASSERT_EQ(Run("local items = {} for i = 0, " + std::to_string(n - 1) +
                      " do items[#items + 1] = {name = 'h' .. i} end carousel:UpdateData(items)"),
                  "");
    }
    // Gives nullptr when no cell holds the item, which the tests use to tell that it is out of
    // view.
    MyScrollViewCell* CellOf(int index) { return dynamic_cast<MyScrollViewCell*>(view->CellFor(index)); }

    engine::ScrollPositionController* controller = nullptr;
    MyFancyScrollView* view = nullptr;
};

TEST_F(MyFancyScrollViewTest, UpdateDataHoldsTheItemsAndFillsTheCellsInView) {
    SetItems(5);
    EXPECT_EQ(view->DataCount(), 5);
    EXPECT_EQ(controller->GetDataCount(), 5);
    for (int i = 0; i < 3; ++i) EXPECT_NE(CellOf(i), nullptr) << i;
    // Items are 100 px apart in a 500 px view, or 0.2 of its length. With item 0 in the middle at
    // 0.5, items 1 and 2 stand at 0.7 and 0.9, and item 3 would stand at 1.1.
    EXPECT_EQ(CellOf(3), nullptr) << "item 3 lies past the end of the view at position 0";
    EXPECT_EQ(Log(), "") << "nothing is selected yet";

    ASSERT_EQ(Run("carousel:UpdateData({})"), "");
    EXPECT_EQ(view->DataCount(), 0);
    EXPECT_EQ(controller->GetDataCount(), 0);
    // An empty list is valid input: cells that were already made may stay, but have to be hidden.
    for (engine::SnapScrollViewCell* c : view->Cells()) EXPECT_FALSE(c->IsVisible());
    EXPECT_NE(Run("carousel:UpdateData(nil)"), "") << "a list is required";
}

TEST_F(MyFancyScrollViewTest, SelectingTheSameItemTwiceCallsBackOnce) {
    SetItems(5);
    ClearLog();
    ASSERT_EQ(Run("carousel:UpdateSelection(2); carousel:UpdateSelection(2)"), "");
    engine->RunFor(1);  // the scroll ends and selects 2 once more: no change
    // Item 2 is selected three times: by the two calls and at the end of the scroll. Each
    // selection refreshes the cell's content, but the index changes at the first one alone, so
    // there is one "selected".
    EXPECT_EQ(Log(), "selected 2, content h2*, content h2*, content h2*");
    EXPECT_FLOAT_EQ(controller->GetPosition(), 2);
    EXPECT_EQ(view->Context()->GetSelectedIndex(), 2);
}

TEST_F(MyFancyScrollViewTest, ACallbackSetAfterCreationDoesNotReachTheSelection) {
    SetItems(5);
    ASSERT_EQ(Run("late = 0; carousel.OnSelectedIndexChanged = function() late = late + 1 end; carousel:UpdateSelection(3)"),
              "");
    EXPECT_EQ(Eval("late").AsInt(), 0);
    EXPECT_NE(Log().find("selected 3"), std::string::npos) << "the one set before creation still hears it";
    EXPECT_NE(Run("local f = carousel.OnSelectedIndexChanged"), "") << "write-only";
}

TEST_F(MyFancyScrollViewTest, ASwipeSnapsToAnItemAndATapOnItSelectsNothingNew) {
    SetItems(5);
    ClearLog();
    // The drag begins with the first 10 px move; the next 240 px are 2.4 items of a 500 px view
    // at five items a view. Let go without inertia, it snaps to item 2.
    events->PointerDown(0, Screen({200, 0}));
    // A frame after each pointer event makes the drag arrive as separate steps instead of one
    // jump.
    engine->Frame();
    for (int x = 190; x >= -50; x -= 10) {
        events->PointerMove(0, Screen({static_cast<float>(x), 0}));
        engine->Frame();
    }
    events->PointerUp(0, Screen({-50, 0}));
    engine->RunFor(1);
    EXPECT_FLOAT_EQ(controller->GetPosition(), 2);
    EXPECT_EQ(Log(), "selected 2, content h2*");

    MyScrollViewCell* centre = CellOf(2);
    ASSERT_NE(centre, nullptr);
    EXPECT_FLOAT_EQ(centre->currentPosition, 0.5f);
    engine::Transform* t = centre->GetTransform();
    EXPECT_EQ(t->GetSiblingIndex(), t->GetParent()->GetChildCount() - 1) << "the middle cell is drawn last";

    ClearLog();
    // The screen centre lies on the middle cell. Being the last sibling, it is on top and receives
    // the tap.
    events->Tap(Screen({0, 0}));
    engine->RunFor(1);
    EXPECT_EQ(Log(), "tap h2, content h2*, content h2*") << "the tap went to the middle cell; no new selection";
    // This log is the fixture's record of engine messages, not the Lua table of the same name that
    // Log() reads.
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0) << log.Dump();
}

TEST_F(MyFancyScrollViewTest, CellsSampleTheirScrollClipAndKeepThePlaceTheyWereGiven) {
    SetItems(5);
    engine->Frame();  // the cells' first frame: they keep the positions the view gave them
    MyScrollViewCell* first = CellOf(0);
    MyScrollViewCell* second = CellOf(1);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->currentPosition, 0.5f);
    EXPECT_FLOAT_EQ(second->currentPosition, 0.7f);
    engine::Animator* a = first->animator.Get();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "scroll");
    // The cell's position in the view doubles as the normalized time of the clip: 0.5 in the
    // middle samples the clip halfway.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    EXPECT_EQ(a->speed, 0);
    engine->RunFor(0.5);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f) << "speed 0 holds the sample";
    EXPECT_EQ(first->GetTransform()->GetSiblingIndex(), first->GetTransform()->GetParent()->GetChildCount() - 1);
    auto* rt = first->GetRectTransform();
    EXPECT_EQ(rt->anchorMin, engine::Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax, engine::Vector2(1, 1)) << "stretched over the container";
}

TEST(MyScrollViewCellOrder, TheMiddleGoesLastAndTheEndsNearTheFront) {
    struct Case {
        float position;
        int children, index;
    };
    // The index is the same on both sides of the middle: 0.25 and 0.75 both give 2 of 5. The ends
    // give 1 rather than 0, and a single child gives 0, the one valid index.
    const Case cases[] = {{0.5f, 5, 4}, {0, 5, 1}, {1, 5, 1}, {0.25f, 5, 2}, {0.75f, 5, 2}, {0.6f, 6, 4}, {0.5f, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(MyScrollViewCell::SiblingIndexFor(c.position, c.children), c.index)
            << c.position << " of " << c.children;
}

}  // namespace
}  // namespace host
