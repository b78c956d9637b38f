/*
 * Keeps the display's reported state in one process-wide record and guards what goes into it.
 * Getters read the record directly; setters with a limited range test their argument first, and a
 * refused value is logged and leaves the earlier state whole. There is no lock, so calls must stay
 * on one thread.
 */
#include "engine/platform/Screen.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct State {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    int sleepTimeout = Screen::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool rotLandscapeLeft = true;
    bool rotLandscapeRight = true;
    bool rotPortrait = true;
    bool rotPortraitUpsideDown = true;
    float dpi = 160.0f;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::SetFullScreen(bool on) { S().fullScreen = on; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Tested before any store, so a refused call leaves fullScreen unchanged too, not just the
    // size.
    if (width <= 0 || height <= 0) {
        Log::Errorf("Screen.SetResolution: refusing {}x{}", width, height);
        return;
    }
    State& s = S();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
}

int Screen::sleepTimeout() { return S().sleepTimeout; }

void Screen::SetSleepTimeout(int value) {
    // Zero and up counts as seconds; the two named constants are the sole negatives let through,
    // so -3 is refused.
    if (value < 0 && value != NeverSleep && value != SystemSetting) {
        Log::Errorf("Screen.sleepTimeout: {} is neither a number of seconds nor a known constant", value);
        return;
    }
    S().sleepTimeout = value;
}

ScreenOrientation Screen::orientation() { return S().orientation; }

void Screen::SetOrientation(ScreenOrientation o) {
    int v = static_cast<int>(o);
    // Unknown (0) can be reported by the enum but not set.
    if (v < 1 || v > 5) {
        Log::Errorf("Screen.orientation: {} is not an orientation", v);
        return;
    }
    S().orientation = o;
}

bool Screen::autorotateToLandscapeLeft() { return S().rotLandscapeLeft; }
bool Screen::autorotateToLandscapeRight() { return S().rotLandscapeRight; }
bool Screen::autorotateToPortrait() { return S().rotPortrait; }
bool Screen::autorotateToPortraitUpsideDown() { return S().rotPortraitUpsideDown; }
void Screen::SetAutorotateToLandscapeLeft(bool v) { S().rotLandscapeLeft = v; }
void Screen::SetAutorotateToLandscapeRight(bool v) { S().rotLandscapeRight = v; }
void Screen::SetAutorotateToPortrait(bool v) { S().rotPortrait = v; }
void Screen::SetAutorotateToPortraitUpsideDown(bool v) { S().rotPortraitUpsideDown = v; }

float Screen::dpi() { return S().dpi; }

void Screen::SetDpi(float dpi) {
    // The negated test also catches NaN, for which dpi > 0 is false; isfinite then stops infinity.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        Log::Errorf("Screen.dpi: refusing {}", dpi);
        return;
    }
    S().dpi = dpi;
}

// The defaults come from State's member initialisers, so a new field is reset without a change
// here.
void Screen::Reset() { S() = State{}; }

}  // namespace engine
