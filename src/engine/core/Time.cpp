/*
 * Checks changes to the time scale and puts the clock values back to their starting state.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

bool Time::SetTimeScale(float scale) {
    // NaN fails every comparison, so `scale < 0` alone would let it through.
    if (!std::isfinite(scale) || scale < 0) {
        Log::Errorf("Time scale {} is out of range: it must be 0 or more.", scale);
        return false;
    }
    _timeScale = scale;
    return true;
}

void Time::Reset(float fixedStep) {
    time = 0;
    deltaTime = 0;
    unscaledTime = 0;
    unscaledDeltaTime = 0;
    fixedDeltaTime = fixedStep;
    fixedTime = 0;
    realtimeSinceStartup = 0;
    frameCount = 0;
    _timeScale = 1;
}

}  // namespace engine
