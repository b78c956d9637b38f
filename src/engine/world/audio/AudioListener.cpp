/*
 * Keeps a process-wide list of listeners and derives the audio clock from unscaled time minus the
 * time spent paused. SetPause and GetDspTime share one Clock and read time through Raw, which
 * notices when unscaled time has started over. GetActive searches the list that the constructor
 * and destructor maintain.
 */
#include "engine/world/audio/AudioListener.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {

std::vector<AudioListener*>& Registry() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

struct Clock {
    double pausedTotal = 0;  // unscaled seconds spent paused
    double pausedAt = 0;     // unscaled time the pause began
    double lastRaw = 0;
};

Clock& TheClock() {
    static Clock c;
    return c;
}

// A new engine starts unscaled time again at 0; the pause bookkeeping starts over with it.
double Raw() {
    Clock& c = TheClock();
    double raw = Time::unscaledTime;
    if (raw < c.lastRaw) {
        c.pausedTotal = 0;
        // If a pause is in progress, it now counts from the new time line.
        c.pausedAt = raw;
    }
    c.lastRaw = raw;
    return raw;
}

}  // namespace

AudioListener::AudioListener() { Registry().push_back(this); }

AudioListener::~AudioListener() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

AudioListener* AudioListener::GetActive() {
    for (AudioListener* l : Registry())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

void AudioListener::SetVolume(float v) { _volume = std::clamp(v, 0.0f, 1.0f); }

void AudioListener::SetPause(bool paused) {
    // A repeated pause would move pausedAt forward and make the frozen clock jump.
    if (paused == _paused) return;
    Clock& c = TheClock();
    double raw = Raw();
    // Paused at 10 and resumed at 14, pausedTotal grows by 4, so the clock reads 10 at both
    // moments.
    if (paused) c.pausedAt = raw;
    else c.pausedTotal += raw - c.pausedAt;
    _paused = paused;
}

double AudioListener::GetDspTime() {
    Clock& c = TheClock();
    double raw = Raw();
    return (_paused ? c.pausedAt : raw) - c.pausedTotal;
}

void AudioListener::ResetSettings() {
    _volume = 1;
    _paused = false;
    Clock& c = TheClock();
    c.pausedTotal = 0;
    c.pausedAt = 0;
    c.lastRaw = Time::unscaledTime;
}

}  // namespace engine
