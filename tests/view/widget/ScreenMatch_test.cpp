/*
 * Checks how the screen's shape decides the canvas scaler's match value. Each test sets the static
 * source resolution and the current one, builds an inactive object with a scaler and the
 * component, and activates it to have the value applied.
 */
#include "view/widget/ScreenMatch.h"

#include <gtest/gtest.h>

#include "view/ViewFixture.h"

namespace host {
namespace {

class ScreenMatchTest : public gh::test::ViewFixture {};

TEST_F(ScreenMatchTest, WideScreensMatchTheHeightOthersKeepTheTemplatesValue) {
    struct Case {
        int width, height;
        float match;
    };
    // The limit is a ratio of 1.8, and it must be exceeded: 1800 x 1000 keeps the template's 0.3,
    // while 1801 x 1000 switches to 1.
    const Case cases[] = {{2160, 1080, 1}, {1920, 1080, 0.3f}, {1800, 1000, 0.3f}, {1801, 1000, 1}, {1080, 2160, 0.3f}};
    for (const Case& c : cases) {
        // Zero stands for a screen not yet measured. The sizes are static and the previous case
        // has recorded its own, so they are reset for each case.
        LuaBehaviour::SrcResolutionWidth = LuaBehaviour::SrcResolutionHeight = 0;
        engine::Screen::SetResolution(c.width, c.height, true);
        GameObject* go = GameObject::CreateChild("Root", CanvasObject()->GetTransform(), true);
        go->SetActive(false);
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->SetMatchWidthOrHeight(0.3f);
        go->AddComponent<ScreenMatch>()->canvasScaler = scaler;
        go->SetActive(true);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << "on creation";
        EXPECT_EQ(LuaBehaviour::SrcResolutionWidth, c.width) << "an unmeasured screen is recorded";
        EXPECT_EQ(LuaBehaviour::SrcResolutionHeight, c.height);
    }
}

TEST_F(ScreenMatchTest, TheScreenTheLauncherMeasuredDecidesAndIsTestedAgainBeforeTheFirstFrame) {
    // The launcher measured 2160 x 1080 before it reduced the resolution.
    LuaBehaviour::SrcResolutionWidth = 2160;
    LuaBehaviour::SrcResolutionHeight = 1080;
    // 1280 / 720 is about 1.78 and would not switch the match. The expected 1 can therefore come
    // from the measured 2160 / 1080 = 2 alone.
    engine::Screen::SetResolution(1280, 720, true);
    GameObject* go = GameObject::CreateChild("Root", CanvasObject()->GetTransform(), true);
    go->SetActive(false);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    go->AddComponent<ScreenMatch>()->canvasScaler = scaler;
    go->SetActive(true);
    EXPECT_EQ(LuaBehaviour::SrcResolutionWidth, 2160) << "kept";
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1);
    scaler->SetMatchWidthOrHeight(0);  // something changed it after creation
    engine->Frame();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1) << "applied again before the first frame";
}

}  // namespace
}  // namespace host
