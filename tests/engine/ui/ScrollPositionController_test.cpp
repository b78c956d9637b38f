#include "engine/ui/ScrollPositionController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestUtil.h"

using engine::ScrollPositionController;
using engine::Vector2;

namespace {

// A 500 x 200 horizontal carousel at the screen centre; a drag across the whole view is five
// items (one viewport length = scrollSensitivity items).
class ScrollPositionControllerTest : public uitest::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        auto* view = MakeImage(CanvasObject(), "Carousel", {0, 0}, {500, 200});
        controller = view->GetGameObject()->AddComponent<ScrollPositionController>();
        controller->scrollSensitivity = 5;
        controller->SetDataCount(10);
        controller->onItemSelected.AddListener([this](int i) { selected.push_back(i); });
        controller->onUpdatePosition.AddListener([this](float) { ++updates; });
        engine->Frame();
    }
    // Presses at the centre + x0, moves by dx over `frames` frames (one move a frame).
    void Drag(float x0, float dx, int frames, bool release = true) {
        events->PointerDown(0, Screen({x0, 0}));
        engine->Frame();
        for (int i = 1; i <= frames; ++i) {
            events->PointerMove(0, Screen({x0 + dx * static_cast<float>(i) / static_cast<float>(frames), 0}));
            engine->Frame();
        }
        if (release) events->PointerUp(0, Screen({x0 + dx, 0}));
    }
    float Pos() const { return controller->GetPosition(); }
    ScrollPositionController* controller = nullptr;
    std::vector<int> selected;
    int updates = 0;
};

TEST_F(ScrollPositionControllerTest, ADragMovesByThePointersTravelAgainstItsDirection) {
    controller->inertia = false;
    controller->snapEnable = false;
    // The drag begins at the first move past the 10 px threshold (-20 px); from there 80 px of
    // a 500 px view at five items per view are 0.8 items, leftwards raising the position.
    Drag(100, -100, 5, false);
    EXPECT_TRUE(controller->IsDragging());
    EXPECT_NEAR(Pos(), 0.8f, 1e-4f);
    EXPECT_GT(updates, 0);
    events->PointerUp(0, Screen({0, 0}));
    engine->RunFor(1);
    EXPECT_NEAR(Pos(), 0.8f, 1e-4f) << "without inertia or snapping it stays where it was let go";
    EXPECT_TRUE(selected.empty());

    controller->movementType = ScrollPositionController::MovementType::Unrestricted;
    controller->scrollDirection = ScrollPositionController::ScrollDirection::Vertical;
    events->PointerDown(0, Screen({0, -60}));
    events->PointerMove(0, Screen({0, -40}));
    events->PointerMove(0, Screen({0, 0}));
    events->PointerUp(0, Screen({0, 0}));
    EXPECT_NEAR(Pos(), 0.8f - 40.0f / 200 * 5, 1e-4f) << "a vertical one measures along y, over the view's height";
}

TEST_F(ScrollPositionControllerTest, ReleasedItCoastsThenSnapsToAnItemAndSelectsItOnce) {
    Drag(100, -150, 6);  // a quick flick: about 1.3 items, still moving at release
    const float released = Pos();
    engine->RunFor(0.1);
    EXPECT_GT(Pos(), released) << "inertia carries it on";
    engine->RunFor(3);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_FLOAT_EQ(Pos(), static_cast<float>(selected[0]));
    EXPECT_GE(selected[0], 2);
    EXPECT_FALSE(controller->IsAnimating());

    const int item = selected[0];
    controller->inertia = false;
    selected.clear();
    Drag(0, -60, 3);  // 40 px after the threshold: 0.4 items, not enough for the next one
    engine->RunFor(1);
    EXPECT_EQ(selected, std::vector<int>{item});
    EXPECT_FLOAT_EQ(Pos(), static_cast<float>(item));
}

struct EdgeCase {
    const char* name;
    ScrollPositionController::MovementType type;
    bool pastTheStart;  // dragging right at item 0 goes below 0 while dragging
    float after;        // where it ends up after release (NAN: anywhere below 0)
};

TEST_F(ScrollPositionControllerTest, PastTheFirstItemPerMovementType) {
    using M = ScrollPositionController::MovementType;
    const std::vector<EdgeCase> cases{
        {"elastic", M::Elastic, true, 0},
        {"clamped", M::Clamped, false, 0},
        {"unrestricted", M::Unrestricted, true, 0},  // snapping takes it to the nearest item there is
    };
    for (const EdgeCase& c : cases) {
        controller->movementType = c.type;
        controller->inertia = false;
        controller->SetPosition(0);
        engine->Frame();
        selected.clear();
        Drag(-100, 200, 4, false);  // 150 px rightwards after the first move: 1.5 items before 0
        if (c.pastTheStart) {
            EXPECT_LT(Pos(), -0.05f) << c.name;
        } else {
            EXPECT_EQ(Pos(), 0) << c.name;
        }
        if (c.type == M::Elastic) {
            EXPECT_GT(Pos(), -1.5f) << c.name << ": the rubber band gives less than the travel";
        }
        if (c.type == M::Unrestricted) {
            EXPECT_NEAR(Pos(), -1.5f, 1e-4f) << c.name;
        }
        events->PointerUp(0, Screen({100, 0}));
        engine->RunFor(2);
        EXPECT_NEAR(Pos(), c.after, 1e-4f) << c.name;
        EXPECT_EQ(selected, std::vector<int>{0}) << c.name;
    }
}

TEST_F(ScrollPositionControllerTest, ScrollToAnimatesThenSelects) {
    controller->ScrollTo(4, 0.4f, ScrollPositionController::Ease::Linear);
    engine->RunFor(0.2);
    EXPECT_GT(Pos(), 1.5f);
    EXPECT_LT(Pos(), 2.5f);
    EXPECT_TRUE(selected.empty()) << "nothing is selected before the animation ends";
    engine->RunFor(0.25);
    EXPECT_FLOAT_EQ(Pos(), 4);
    EXPECT_EQ(selected, std::vector<int>{4});

    controller->JumpTo(12);  // past the last item: the last one
    EXPECT_FLOAT_EQ(Pos(), 9);
    EXPECT_EQ(selected, (std::vector<int>{4, 9}));
}

TEST_F(ScrollPositionControllerTest, WithLoopItScrollsToTheNearestCopyAndWrapsTheIndex) {
    controller->loop = true;
    controller->SetDataCount(5);
    controller->JumpTo(4);  // from 0 the nearest 4 is one step back
    EXPECT_FLOAT_EQ(Pos(), -1);
    EXPECT_EQ(selected, std::vector<int>{4});
    EXPECT_EQ(controller->IndexAt(-6), 4);
    EXPECT_EQ(controller->IndexAt(7.4f), 2);
    controller->inertia = false;
    Drag(100, -350, 7);  // three items on from -1 (after the first 50 px): no bound stops it
    engine->RunFor(1);
    EXPECT_FLOAT_EQ(Pos(), 2);
    EXPECT_EQ(selected.back(), 2);
}

TEST_F(ScrollPositionControllerTest, AShorterListBringsThePositionBack) {
    controller->JumpTo(8);
    controller->SetDataCount(3);
    engine->RunFor(2);
    EXPECT_FLOAT_EQ(Pos(), 2) << "elastic: it springs back to the new last item";

    controller->movementType = ScrollPositionController::MovementType::Clamped;
    controller->SetDataCount(10);
    controller->JumpTo(8);
    controller->SetDataCount(4);
    EXPECT_FLOAT_EQ(Pos(), 3) << "clamped: at once";
}

TEST_F(ScrollPositionControllerTest, AWheelStepGoesToTheNeighbour) {
    controller->JumpTo(3);
    selected.clear();
    events->Scroll(Screen({0, 0}), {0, -1});
    engine->RunFor(1);
    EXPECT_EQ(selected, std::vector<int>{4});
    events->Scroll(Screen({0, 0}), {0, 1});
    events->Scroll(Screen({0, 0}), {0, 1});  // the second step counts from where the first goes
    engine->RunFor(1);
    EXPECT_EQ(selected, (std::vector<int>{4, 2}));
}

TEST(ScrollPositionControllerEase, EveryCurveRunsFromZeroToOne) {
    using E = ScrollPositionController::Ease;
    for (E e : {E::Linear, E::OutCubic, E::InOutCubic, E::OutBack}) {
        EXPECT_FLOAT_EQ(ScrollPositionController::Evaluate(e, 0), 0) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(ScrollPositionController::Evaluate(e, 1), 1) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(ScrollPositionController::Evaluate(e, 2), 1) << "t is clamped";
    }
    EXPECT_GT(ScrollPositionController::Evaluate(E::OutCubic, 0.5f), 0.5f) << "ease out: fast first";
    EXPECT_GT(ScrollPositionController::Evaluate(E::OutBack, 0.8f), 1) << "overshoots before it settles";
}

}  // namespace
