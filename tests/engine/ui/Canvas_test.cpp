/*
 * Checks how a root canvas follows the screen size and a scaler, how a nested canvas picks its
 * sorting order, and how forced updates and engine teardown behave. Four of the tests use the
 * canvas and engine of the shared fixture, change a setting, and read the result at once or after
 * a frame or forced update. The lifetime test builds its own engine instead, so that it can watch
 * it go away.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "UiTestUtil.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"

using engine::CanvasScaler;

namespace {

class CanvasTest : public uitest::UiTest {};

TEST_F(CanvasTest, RootCanvasCoversTheScreen) {
    auto* rt = canvas->GetRectTransform();
    EXPECT_EQ(rt->GetRect().size(), engine::Vector2(1280, 720));
    EXPECT_EQ(engine::Vector2(rt->GetPosition().x, rt->GetPosition().y), engine::Vector2(640, 360));
    // The screen size is static state that outlives the canvas, so the test puts 1280x720 back at
    // its end; otherwise later tests could start from 800x600.
    engine::RectTransform::SetScreenSize({800, 600});
    engine->Frame();
    EXPECT_EQ(rt->GetRect().size(), engine::Vector2(800, 600)) << "re-fitted by the frame's canvas update";
    engine::RectTransform::SetScreenSize({1280, 720});
}

struct ScaleCase {
    const char* name;
    CanvasScaler::ScreenMatchMode mode;
    float match;
    float expected;  // 1280x720 screen against 640x480
};

TEST_F(CanvasTest, ScalerFactorPerMatchMode) {
    // The axis ratios are 1280/640 = 2 and 720/480 = 1.5. A match of 0 or 1 takes one of them, 0.5
    // gives their geometric mean sqrt(2 x 1.5), Expand takes the smaller and Shrink the larger.
    const ScaleCase cases[] = {
        {"width", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 2.0f},
        {"height", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 1.5f},
        {"half", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(3.0f)},
        {"expand", CanvasScaler::ScreenMatchMode::Expand, 0, 1.5f},
        {"shrink", CanvasScaler::ScreenMatchMode::Shrink, 0, 2.0f},
    };
    auto* scaler = CanvasObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({640, 480});
    for (const auto& c : cases) {
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->GetScaleFactor(), c.expected, 1e-4f) << c.name;
        // The rect is in canvas units, so it shrinks as the factor grows: at 1.5 it is 480 high,
        // and 480 x 1.5 gives the 720 screen pixels back.
        EXPECT_NEAR(canvas->GetRectTransform()->GetRect().height * c.expected, 720, 0.01f) << c.name;
    }
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 1);
}

TEST_F(CanvasTest, NestedCanvasSortsWithItsRootUnlessOverriding) {
    canvas->sortingOrder = 3;
    auto* nested = MakeRect(CanvasObject(), "Nested", {0, 0}, {10, 10})->GetGameObject()->AddComponent<engine::Canvas>();
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->GetRootCanvas(), canvas);
    EXPECT_EQ(nested->GetEffectiveSortingOrder(), 3);
    nested->overrideSorting = true;
    nested->sortingOrder = 9;
    EXPECT_EQ(nested->GetEffectiveSortingOrder(), 9);
}

TEST(CanvasLifetime, EngineTeardownLeavesNoLiveObjects) {
    gh::test::LogCapture log;
    // Counted before the engine exists. The inner block destroys the engine at its closing brace,
    // so the second count sees what teardown left.
    const std::size_t before = engine::Object::LiveCount();
    {
        engine::Engine e;
        auto* go = engine::GameObject::Create("Canvas", true);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::GraphicRaycaster>();
        auto* child = engine::GameObject::Create("Img", true);
        child->GetTransform()->SetParent(go->GetTransform(), false);
        auto* img = child->AddComponent<engine::Image>();
        ASSERT_TRUE(img->GetMainTexture());  // creates the shared white texture
        img->CrossFadeAlpha(0, 1, true);
        e.RunFrames(3);
    }
    EXPECT_EQ(engine::Object::LiveCount(), before);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace

namespace {

class CanvasForceUpdateTest : public uitest::UiTest {};

// A child that moves under a layout group (no component of its own is enabled or changed)
// is laid out by a forced update in the same frame, as scroll views that recycle rows need.
TEST_F(CanvasForceUpdateTest, ForcedUpdatesLayOutChildrenMovedInTheSameFrame) {
    auto* column = MakeRect(CanvasObject(), "Column", {0, 0}, {200, 400});
    // With expansion on, the 300 spare units would be shared out and the children would not stay
    // 50 high.
    column->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>()->SetChildForceExpandHeight(false);
    auto* parked = MakeRect(CanvasObject(), "Parked", {0, 0}, {200, 50});
    parked->GetGameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(50);
    auto* first = MakeRect(column->GetGameObject(), "First", {0, 0}, {200, 50});
    first->GetGameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(50);
    // Settles the first layout, so that the move below is the one change the forced update has to
    // find.
    engine->Frame();
    parked->SetParent(column, false);
    parked->SetAsFirstSibling();
    engine::Canvas::ForceUpdateCanvases();
    // Positions are child centres below the column's top edge: half of 50 is 25, and the next
    // child is 50 further down.
    EXPECT_FLOAT_EQ(parked->anchoredPosition.y, -25) << "the moved child is at the top";
    EXPECT_FLOAT_EQ(first->anchoredPosition.y, -75) << "and the other one below it";
}

}  // namespace
