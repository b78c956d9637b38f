#pragma once
// Time: the clock values of the current frame, written by the frame loop at the start of each
// frame (and around fixed steps). Readable anywhere on the main thread.
//
// Scaled time (time, deltaTime) stops with time scale 0; unscaled time does not. In the
// virtual clock (tests) both advance by the engine's frame length per frame and never during
// blocking calls; in real-clock mode they follow steady_clock.
// Inside FixedUpdate and fixed-step task resumption, deltaTime equals fixedDeltaTime and time
// equals fixedTime.
namespace engine {

class Time {
public:
    static inline double time = 0;                 // scaled seconds since the engine started
    static inline float deltaTime = 0;             // scaled length of this frame
    static inline double unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;    // length of one fixed step
    static inline double fixedTime = 0;            // scaled time of the last fixed step
    static inline double realtimeSinceStartup = 0; // unscaled; virtual in virtual-clock mode
    static inline int frameCount = 0;              // frames started so far

    static float GetTimeScale() { return _timeScale; }
    // Negative or non-finite scales are refused with a log error; returns whether it applied.
    static bool SetTimeScale(float scale);

    // Back to the values before the first frame (the Engine calls it on construction).
    static void Reset(float fixedStep = 0.02f);

private:
    static inline float _timeScale = 1;
};

}  // namespace engine
