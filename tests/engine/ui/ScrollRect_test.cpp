/*
 * Checks a scroll view from pointer input to content position: dragging, the bounds of each
 * movement type, inertia, the wheel, normalized positions and the hooks a subclass can override.
 * Nearly everything is read from the content's anchored y, which grows as the content moves up.
 * Two fixtures supply the content: one of fixed height, and one whose height comes from its rows
 * through a layout group and a fitter. Drags start with a press and a move past the threshold, and
 * travel counts from that move on. Frames in between let inertia, spring-back and layout run.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

using engine::ScrollRect;
using engine::Vector2;

namespace {

// A 300x300 view at the screen centre over a 300x1000 content whose top starts at the view's
// top: content y 0 shows the top, 700 the bottom.
class ScrollRectTest : public uitest::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        auto* view = MakeImage(CanvasObject(), "View", {0, 0}, {300, 300});
        scroll = view->GetGameObject()->AddComponent<ScrollRect>();
        content = MakeRect(view->GetGameObject(), "Content", {0, 0}, {300, 1000});
        // Anchor and pivot both sit at the top centre, so y is how far the content's top is above
        // the view's. The scrollable range is 1000 - 300 = 700.
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        scroll->content = content;
        scroll->horizontal = false;
        engine->Frame();
    }
    float Y() const { return content->anchoredPosition.y; }
    // Drags the pointer from the view centre by `dy` screen pixels over `frames` frames.
    void DragBy(float dy, int frames, bool release = true) {
        events->PointerDown(0, Screen({0, 0}));
        engine->Frame();
        // Each move gets a frame of its own, so the view sees a steady speed instead of one jump.
        // With dy 150 and 5 frames the pointer stops at 30, 60, 90, 120 and 150.
        for (int i = 1; i <= frames; ++i) {
            events->PointerMove(0, Screen({0, dy * static_cast<float>(i) / static_cast<float>(frames)}));
            engine->Frame();
        }
        if (release) events->PointerUp(0, Screen({0, dy}));
    }
    ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ContentFollowsThePointerWhileDragging) {
    scroll->inertia = false;
    DragBy(150, 5, false);
    // The drag begins at the first move past the 10 px threshold (30 px); from there the
    // content follows the pointer's travel.
    EXPECT_NEAR(Y(), 150 - 30, 0.01f);
    EXPECT_TRUE(scroll->IsDragging());
    events->PointerUp(0, Screen({0, 150}));
    engine->RunFor(1);
    EXPECT_NEAR(Y(), 120, 0.01f) << "without inertia it stays where it was let go";
}

struct BoundCase {
    const char* name;
    ScrollRect::MovementType type;
    float whileDragging;  // y after dragging 100 px down past the top (the drag begins at -25)
    bool returns;         // springs back to 0 after release
};

TEST_F(ScrollRectTest, DraggingPastTheTopPerMovementType) {
    // NAN marks a case without an exact value while dragging; it is checked against a range
    // instead. The plain -75 is the full 100 px less the first 25 px step, which only starts the
    // drag.
    const std::vector<BoundCase> cases{
        {"clamped", ScrollRect::MovementType::Clamped, 0, true},
        {"elastic", ScrollRect::MovementType::Elastic, NAN, true},
        {"unrestricted", ScrollRect::MovementType::Unrestricted, -75, false},
    };
    for (const auto& c : cases) {
        scroll->movementType = c.type;
        scroll->inertia = false;
        // The cases share one content, and the unrestricted one leaves it away from the top, so
        // each starts from 0 again.
        content->anchoredPosition = {0, 0};
        engine->Frame();
        DragBy(-100, 4, false);
        if (std::isnan(c.whileDragging)) {
            EXPECT_LT(Y(), -5) << c.name;
            EXPECT_GT(Y(), -75) << c.name << ": the rubber band gives less than the pointer travel";
        } else {
            EXPECT_NEAR(Y(), c.whileDragging, 0.01f) << c.name;
        }
        events->PointerUp(0, Screen({0, -100}));
        const float released = Y();
        engine->RunFor(1.0);
        if (c.returns) EXPECT_NEAR(Y(), 0, 0.5f) << c.name;
        else EXPECT_FLOAT_EQ(Y(), released) << c.name;
        EXPECT_EQ(scroll->GetVelocity(), Vector2()) << c.name;
    }
}

TEST_F(ScrollRectTest, ElasticReturnRunsInUnscaledVirtualTime) {
    engine::Time::SetTimeScale(0);
    scroll->inertia = false;
    // Leaves an 80 px gap above the content, as a pull past the top would, without needing a drag.
    content->anchoredPosition = {0, -80};
    engine->Frame();
    const float start = Y();
    engine->RunFor(0.05);
    EXPECT_GT(Y(), start) << "moving back while the game is paused";
    engine->RunFor(1.0);
    EXPECT_NEAR(Y(), 0, 0.5f);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAndDecays) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Steps of 50 px start the drag at 50 and let go at y 150, well inside 0..700, so clamping
    // does not cut the speed measured here.
    DragBy(200, 4);
    const float released = Y();
    const float speed = scroll->GetVelocity().y;
    EXPECT_GT(speed, 100) << "the drag's speed is kept";
    engine->Frame();
    EXPECT_GT(Y(), released);
    engine->RunFor(10);
    EXPECT_EQ(scroll->GetVelocity(), Vector2()) << "it comes to rest";
    EXPECT_LE(Y(), 700.01f) << "and never past the bottom when clamped";
    // The speed is set by hand so that StopMovement has something to cancel; otherwise the content
    // would move on in the next frames.
    scroll->SetVelocity({0, 500});
    scroll->StopMovement();
    const float stopped = Y();
    engine->RunFor(0.5);
    EXPECT_FLOAT_EQ(Y(), stopped);
}

TEST_F(ScrollRectTest, WheelNormalizedPositionAndValueChanged) {
    scroll->scrollSensitivity = 20;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    std::vector<Vector2> seen;
    scroll->onValueChanged.AddListener([&](Vector2 v) { seen.push_back(v); });
    EXPECT_FLOAT_EQ(scroll->GetVerticalNormalizedPosition(), 1) << "the top is 1";
    // One wheel step moves by scrollSensitivity, so -1 raises y by 20. The +5 that follows would
    // give 20 - 100 = -80 and is held at 0.
    events->Scroll(Screen({0, 0}), {0, -1});  // wheel towards the user: content moves up
    EXPECT_FLOAT_EQ(Y(), 20);
    events->Scroll(Screen({0, 0}), {0, 5});  // back past the top: clamped
    EXPECT_FLOAT_EQ(Y(), 0);
    // The normalized value runs against y: y = (1 - value) * 700, so 0 gives 700 and 0.5 gives
    // 350.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 700, 0.01f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Y(), 350, 0.01f);
    engine->Frame();
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().y, 0.5f, 0.001f);
    const std::size_t n = seen.size();
    engine->Frame();
    EXPECT_EQ(seen.size(), n) << "no event without a change";
}

// A subclass sees every bounds update that follows a change of position.
class CountingScroll : public ScrollRect {
public:
    int moves = 0;

protected:
    void UpdateBounds(bool updateItems) override {
        ScrollRect::UpdateBounds(updateItems);
        // Calls with updateItems false come from layout rather than from a change of position, so
        // they are not counted.
        if (updateItems) ++moves;
    }
};

TEST_F(ScrollRectTest, SubclassHookSeesPositionChanges) {
    auto* view = MakeImage(CanvasObject(), "View2", {0, 0}, {300, 300});
    auto* s = view->GetGameObject()->AddComponent<CountingScroll>();
    auto* c = MakeRect(view->GetGameObject(), "C", {0, 0}, {300, 1000});
    s->content = c;
    engine->Frame();
    // The frame above may already have updated the bounds, so the test compares with this count
    // and not with zero.
    const int before = s->moves;
    s->SetVerticalNormalizedPosition(0.25f);
    EXPECT_GT(s->moves, before);
}

// A scroll view whose content grows under it: a stack of 100 high rows in a fitted column.
// Its items hook adds a row while the view's bottom is past the content's, and can be told
// that the bottom edge is not an end yet.
class GrowingScroll : public ScrollRect {
public:
    // Gets one entry per call of the items hook, so its size also tells how often the hook ran.
    std::vector<float> givenContentHeights;
    int rowsToAdd = 0;
    bool bottomIsEnd = true;

    // The preferred height is what the column reads to size the row, so content grows by 100 once
    // layout has run. With first set, the row goes above the others.
    engine::RectTransform* AddRow(bool first = false) {
        auto* go = engine::GameObject::CreateChild("Row", content->GetGameObject()->GetTransform(), true);
        go->AddComponent<engine::LayoutElement>()->SetPreferredHeight(100);
        if (first) go->GetTransform()->SetAsFirstSibling();
        return go->GetRectTransform();
    }
    using ScrollRect::ShiftContent;
    using ScrollRect::UpdateBounds;

protected:
    bool UpdateItems(const engine::Bounds& view, const engine::Bounds& contentBounds) override {
        givenContentHeights.push_back(contentBounds.size().y);
        // Min y is the bottom edge, as y points up. With two rows the content ends 200 below its
        // top and the view 300, so a row is added; with three both end at 300 and adding stops.
        // The result tells the caller whether the content changed.
        if (rowsToAdd == 0 || view.min().y >= contentBounds.min().y) return false;
        --rowsToAdd;
        AddRow();
        return true;
    }
    // Axis 1 with minEdge is the bottom; the other edges are ends whatever bottomIsEnd says.
    bool IsContentEnd(int axis, bool minEdge) const override { return !(axis == 1 && minEdge) || bottomIsEnd; }
};

class ScrollRectItemsTest : public uitest::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        auto* view = MakeImage(CanvasObject(), "View", {0, 0}, {300, 300});
        scroll = view->GetGameObject()->AddComponent<GrowingScroll>();
        // Height starts at 0 because the fitter below derives it from the rows.
        content = MakeRect(view->GetGameObject(), "Content", {0, 0}, {300, 0});
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        auto* column = content->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
        column->SetChildForceExpandHeight(false);
        content->GetGameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
            engine::ContentSizeFitter::FitMode::PreferredSize);
        scroll->content = content;
        scroll->horizontal = false;
        engine->Frame();
    }
    GrowingScroll* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

TEST_F(ScrollRectItemsTest, TheItemsHookSeesTheRealContentAndWhatItAddsIsLaidOutAtOnce) {
    // Drops what the frame in SetUp recorded, so that the count below covers one call.
    scroll->givenContentHeights.clear();
    scroll->rowsToAdd = 1;
    scroll->UpdateBounds(true);
    ASSERT_EQ(scroll->givenContentHeights.size(), 1u);
    EXPECT_FLOAT_EQ(scroll->givenContentHeights[0], 0) << "the content as it is, not widened to the view";
    EXPECT_FLOAT_EQ(content->sizeDelta.y, 100) << "the row is laid out before the call returns";
    scroll->UpdateBounds(false);
    EXPECT_EQ(scroll->givenContentHeights.size(), 1u) << "bounds updates of the layout do not run the hook";
    // More than is needed: with one row present, two more cover the 300 high view and three of the
    // five stay unused.
    scroll->rowsToAdd = 5;
    engine->RunFrames(5);
    EXPECT_EQ(content->GetChildCount(), 3) << "rows until the view is covered, though nothing moves";
    EXPECT_FLOAT_EQ(content->sizeDelta.y, 300);
}

TEST_F(ScrollRectItemsTest, ShiftedContentKeepsFollowingTheFinger) {
    for (int i = 0; i < 10; ++i) scroll->AddRow();
    engine->Frame();
    scroll->inertia = false;
    events->PointerDown(0, Screen({0, 0}));
    events->PointerMove(0, Screen({0, 40}));  // the drag begins here
    events->PointerMove(0, Screen({0, 60}));
    engine->Frame();
    ASSERT_NEAR(content->anchoredPosition.y, 20, 0.01f);
    // A row appears above: the content grows at its anchored top, so it shifts to keep still.
    scroll->AddRow(true);
    // The shift equals the new row's height. It has to move the drag's starting point along with
    // the content: otherwise the next move, 50 px from where the drag began, would put y at 50
    // instead of 150.
    scroll->ShiftContent({0, 100});
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(content->anchoredPosition.y, 120, 0.01f);
    events->PointerMove(0, Screen({0, 90}));
    EXPECT_NEAR(content->anchoredPosition.y, 150, 0.01f) << "the drag goes on from the shifted start";
    events->PointerUp(0, Screen({0, 90}));
    engine->Frame();
    EXPECT_NEAR(content->anchoredPosition.y, 150, 0.01f);
}

TEST_F(ScrollRectItemsTest, AnEdgeThatIsNoEndDoesNotSpringBack) {
    for (int i = 0; i < 5; ++i) scroll->AddRow();
    engine->Frame();
    scroll->inertia = false;
    // Five rows are 500 high, so the last position without a gap is 500 - 300 = 200.
    content->anchoredPosition = {0, 350};  // 150 of empty view below the content
    scroll->bottomIsEnd = false;
    engine->RunFor(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 350) << "more content is on its way there";
    scroll->bottomIsEnd = true;
    engine->RunFor(1);
    EXPECT_NEAR(content->anchoredPosition.y, 200, 0.5f) << "a real end springs back";
    // Now the gap is at the top, while only the bottom is declared to be no end.
    content->anchoredPosition = {0, -80};
    scroll->bottomIsEnd = false;
    engine->RunFor(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f) << "the other edge still does";
}

}  // namespace
