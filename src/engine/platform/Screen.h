#pragma once
// Screen: the headless display's reported state. Nothing is drawn; the values are what the
// game set or what the host configured (tests choose a resolution), and they read back
// exactly. Main thread only, like the rest of the frame's state.
#include <string>

namespace engine {

// The numbers are part of the script-visible contract.
enum class ScreenOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

class Screen {
public:
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width();
    static int height();
    static bool fullScreen();
    static void SetFullScreen(bool on);
    // Changes the reported size; a non-positive size is refused with an error in the log.
    static void SetResolution(int width, int height, bool fullScreen);

    // Seconds of inactivity before the display sleeps, or NeverSleep / SystemSetting.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);

    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    // Which orientations AutoRotation may turn to.
    static bool autorotateToLandscapeLeft();
    static bool autorotateToLandscapeRight();
    static bool autorotateToPortrait();
    static bool autorotateToPortraitUpsideDown();
    static void SetAutorotateToLandscapeLeft(bool v);
    static void SetAutorotateToLandscapeRight(bool v);
    static void SetAutorotateToPortrait(bool v);
    static void SetAutorotateToPortraitUpsideDown(bool v);

    static float dpi();
    static void SetDpi(float dpi);

    // Back to the defaults: 1280x720 windowed, SystemSetting, LandscapeLeft, all autorotate
    // flags on, 160 dpi.
    static void Reset();
};

}  // namespace engine
