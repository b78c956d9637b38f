#pragma once
// ParticleSystem: an effect's emitter, simulated in time but never drawn. It keeps the main
// module's settings and a play state that advances with the clock:
//
//   Play      stopped -> playing from the start (the start delay first); paused -> playing
//   Pause     playing -> paused (time stands still)
//   Stop      -> stopped (no emission; the time goes back to 0)
//   playing   a non-looping system stops by itself once startDelay + duration of simulated
//             time has passed; a looping one plays until stopped
//
// Simulated time is scaled game time (unscaled with useUnscaledTime) times simulationSpeed.
// The state is brought up to date from the clock whenever it is read or changed, so it does
// not depend on the order of components within a frame. A system plays only while its object
// is active: becoming active plays it when playOnAwake is set, becoming inactive stops it.
// Play/Stop/Pause/Clear act on the systems of active children too unless withChildren is
// false. Main thread only.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component {
public:
    // Main module.
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    int maxParticles = 1000;

    ParticleSystem() = default;
    const char* TypeName() const override { return "ParticleSystem"; }

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Removes the live particles; the play state is unchanged.
    void Clear(bool withChildren = true);
    // Stop, then Play.
    void Restart(bool withChildren = true);
    // Jumps to `t` seconds of simulated time (from the start when restart) and leaves the
    // system paused there.
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsStopped() const;
    // Playing and past the start delay.
    bool IsEmitting() const;
    // Not stopped.
    bool IsAlive() const { return !IsStopped(); }
    // Seconds into the current cycle of `duration` (0 during the start delay).
    float GetTime() const;
    // Simulated seconds since Play, start delay included.
    double ElapsedTime() const;
    // Nothing is emitted headless; tracks Clear and Stop for callers that read it.
    int GetParticleCount() const { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F> void _ForEach(bool withChildren, F&& f);
    double _Clock() const;
    void _Start();
    // Brings the state up to the current clock.
    void _Sync() const;

    mutable State _state = State::Stopped;
    mutable double _time = 0;      // simulated seconds since Play
    mutable double _lastSync = 0;  // clock at the last sync
};

}  // namespace engine
