#pragma once
// AudioListener: where sounds are heard from (its object's position), plus the process-wide
// listener settings: the master volume and the pause that freezes every audio source.
//
// Audio clock (GetDspTime): unscaled game time (virtual in tests) that stands still while the
// listener is paused. Audio sources play against it, so time scale does not slow sounds,
// as on a device. Main thread only.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;
    const char* TypeName() const override { return "AudioListener"; }

    // The first enabled listener on an active object (creation order), or null.
    static AudioListener* GetActive();

    static float GetVolume() { return _volume; }
    // Clamped to 0..1.
    static void SetVolume(float v);
    static bool IsPaused() { return _paused; }
    static void SetPause(bool paused);
    static double GetDspTime();
    // Back to volume 1, not paused, clock in step with unscaled time.
    static void ResetSettings();

private:
    static inline float _volume = 1;
    static inline bool _paused = false;
};

}  // namespace engine
