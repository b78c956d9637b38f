/*
 * Checks that the frame counter writes its rate to the text on its own object once an interval has
 * passed, and measures in real time.
 */
#include "view/widget/FPS.h"

#include <gtest/gtest.h>

#include "view/ViewFixture.h"

namespace host {
namespace {

class FPSTest : public gh::test::ViewFixture {};

TEST_F(FPSTest, ShowsTheRateOfEachIntervalInItsLabel) {
    GameObject* go = MakeRect(CanvasObject(), "Fps", {0, 0}, {100, 30})->GetGameObject();
    auto* label = go->AddComponent<engine::Text>();
    auto* fps = go->AddComponent<FPS>();
    engine->RunFor(0.25);
    EXPECT_EQ(label->GetText(), "") << "before the first interval ends";
    // This brings the total to 0.75 seconds, enough for the first interval to finish.
    engine->RunFor(0.5);
    EXPECT_EQ(label->GetText(), "60.0 FPS") << "the virtual clock's frames";
    EXPECT_NEAR(fps->GetFramesPerSecond(), 60, 0.01);
    engine::Time::SetTimeScale(0);
    engine->RunFor(0.5);
    EXPECT_EQ(label->GetText(), "60.0 FPS") << "real time: a paused game still counts";
}

}  // namespace
}  // namespace host
