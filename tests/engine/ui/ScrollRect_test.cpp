#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestUtil.h"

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
    const std::vector<BoundCase> cases{
        {"clamped", ScrollRect::MovementType::Clamped, 0, true},
        {"elastic", ScrollRect::MovementType::Elastic, NAN, true},
        {"unrestricted", ScrollRect::MovementType::Unrestricted, -75, false},
    };
    for (const auto& c : cases) {
        scroll->movementType = c.type;
        scroll->inertia = false;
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
    DragBy(200, 4);
    const float released = Y();
    const float speed = scroll->GetVelocity().y;
    EXPECT_GT(speed, 100) << "the drag's speed is kept";
    engine->Frame();
    EXPECT_GT(Y(), released);
    engine->RunFor(10);
    EXPECT_EQ(scroll->GetVelocity(), Vector2()) << "it comes to rest";
    EXPECT_LE(Y(), 700.01f) << "and never past the bottom when clamped";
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
    events->Scroll(Screen({0, 0}), {0, -1});  // wheel towards the user: content moves up
    EXPECT_FLOAT_EQ(Y(), 20);
    events->Scroll(Screen({0, 0}), {0, 5});  // back past the top: clamped
    EXPECT_FLOAT_EQ(Y(), 0);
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
        if (updateItems) ++moves;
    }
};

TEST_F(ScrollRectTest, SubclassHookSeesPositionChanges) {
    auto* view = MakeImage(CanvasObject(), "View2", {0, 0}, {300, 300});
    auto* s = view->GetGameObject()->AddComponent<CountingScroll>();
    auto* c = MakeRect(view->GetGameObject(), "C", {0, 0}, {300, 1000});
    s->content = c;
    engine->Frame();
    const int before = s->moves;
    s->SetVerticalNormalizedPosition(0.25f);
    EXPECT_GT(s->moves, before);
}

}  // namespace
