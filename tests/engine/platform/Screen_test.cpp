/*
 * Checks the stored screen settings: size, full screen, sleep timeout, orientation, autorotate
 * flags and DPI. All of it is static state that Reset returns to the defaults. A setter given a
 * value out of range keeps the previous one.
 */
#include "engine/platform/Screen.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

using engine::Screen;
using engine::ScreenOrientation;

// Reset in TearDown lets a test such as SleepTimeoutConstants read defaults without resetting
// first.
class ScreenTest : public testing::Test {
protected:
    void TearDown() override { Screen::Reset(); }
    gh::test::LogCapture log;
};

TEST_F(ScreenTest, DefaultsAndResolution) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_FALSE(Screen::fullScreen());
    Screen::SetResolution(1920, 1080, true);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_TRUE(Screen::fullScreen());
    // Each call also passes false for full screen, so the check below that it is still true shows
    // that a bad size rejects the whole call, not just the numbers.
    for (auto [w, h] : {std::pair{0, 100}, {100, -1}, {-5, -5}}) Screen::SetResolution(w, h, false);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(log.Count(engine::LogType::Error), 3);
}

TEST_F(ScreenTest, SleepTimeoutConstants) {
    EXPECT_EQ(Screen::NeverSleep, -1);
    EXPECT_EQ(Screen::SystemSetting, -2);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::SystemSetting);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    Screen::SetSleepTimeout(30);
    EXPECT_EQ(Screen::sleepTimeout(), 30);
    // Negative values are refused apart from the two named constants, -1 and -2, so 30 stays.
    Screen::SetSleepTimeout(-7);
    EXPECT_EQ(Screen::sleepTimeout(), 30);
    EXPECT_TRUE(log.Contains("sleepTimeout"));
}

TEST_F(ScreenTest, OrientationAndAutorotateFlags) {
    EXPECT_EQ(static_cast<int>(ScreenOrientation::AutoRotation), 5);
    EXPECT_EQ(static_cast<int>(ScreenOrientation::LandscapeLeft), 3);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    // The cast makes a value the setter does not accept, and AutoRotation must remain.
    Screen::SetOrientation(static_cast<ScreenOrientation>(9));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    Screen::SetAutorotateToPortrait(false);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Screen::SetAutorotateToLandscapeRight(false);
    // The one flag not switched off above; it is still at its default, which shows that the four
    // are stored separately.
    EXPECT_TRUE(Screen::autorotateToLandscapeLeft());
    EXPECT_FALSE(Screen::autorotateToLandscapeRight());
    EXPECT_FALSE(Screen::autorotateToPortrait());
    EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown());
    Screen::SetDpi(320);
    EXPECT_EQ(Screen::dpi(), 320.0f);
    // Zero is refused like a bad resolution, so 320 stays.
    Screen::SetDpi(0);
    EXPECT_EQ(Screen::dpi(), 320.0f);
    Screen::Reset();
    EXPECT_TRUE(Screen::autorotateToPortrait());
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}
