/*
 * Runs a play state and a simulated time from the game clock without a per-frame update. Queries
 * and state changes first call _Sync, which adds the clock time passed since the last sync, so a
 * mere query can end a run that has used up its time. Calls that may include children go through
 * _ForEach, which applies the same step to each system.
 */
#include "engine/world/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

double ParticleSystem::_Clock() const { return useUnscaledTime ? Time::unscaledTime : Time::time; }

void ParticleSystem::_Sync() const {
    double now = _Clock();
    // Inside fixed steps the clock reads the (earlier) fixed time; never run backwards.
    double delta = now - _lastSync;
    if (delta <= 0) return;
    // Moved on even when not playing, so time spent paused or stopped is dropped instead of being
    // added on resume.
    _lastSync = now;
    if (_state != State::Playing) return;
    _time += delta * static_cast<double>(simulationSpeed);
    // With a delay of 1 and a duration of 5, the run ends at 6 simulated seconds.
    if (!loop && _time >= static_cast<double>(startDelay) + static_cast<double>(duration)) {
        _state = State::Stopped;
        _time = 0;
    }
}

template <class F>
void ParticleSystem::_ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : GetGameObject()->GetComponentsInChildren<ParticleSystem>(false)) f(*ps);
    // An inactive object's own system still gets the call (it is refused there if needed).
    if (!GetGameObject()->IsActiveInHierarchy()) f(*this);
}

void ParticleSystem::Play(bool withChildren) {
    _ForEach(withChildren, [](ParticleSystem& ps) {
        if (ps.IsActiveAndEnabled()) ps._Start();  // systems on inactive objects do not play
    });
}

void ParticleSystem::_Start() {
    // Syncing first lets a run whose time is already up count as stopped, so that it starts over
    // from 0.
    _Sync();
    // A paused system resumes where it stood, and one already playing just carries on.
    if (_state == State::Stopped) _time = 0;
    _state = State::Playing;
    _lastSync = _Clock();
}

void ParticleSystem::Pause(bool withChildren) {
    _ForEach(withChildren, [](ParticleSystem& ps) {
        ps._Sync();
        if (ps._state == State::Playing) ps._state = State::Paused;
    });
}

// The behavior argument is unused: both values stop the system and reset its time.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior) {
    _ForEach(withChildren, [](ParticleSystem& ps) {
        ps._Sync();
        ps._state = State::Stopped;
        ps._time = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    _ForEach(withChildren, [](ParticleSystem& ps) { ps._Sync(); });
}

void ParticleSystem::Restart(bool withChildren) {
    Stop(withChildren);
    Play(withChildren);
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    _ForEach(withChildren, [t, restart](ParticleSystem& ps) {
        ps._Sync();
        // Paused at 2 seconds, a call with t = 3 and no restart lands on 5. Negative t counts as
        // 0, and simulationSpeed is not applied.
        double start = restart || ps._state == State::Stopped ? 0.0 : ps._time;
        ps._time = start + (t > 0 ? t : 0);
        ps._state = State::Paused;
        ps._lastSync = ps._Clock();
        if (!ps.loop && ps._time >= static_cast<double>(ps.startDelay) + static_cast<double>(ps.duration)) {
            ps._state = State::Stopped;
            ps._time = 0;
        }
    });
}

bool ParticleSystem::IsPlaying() const {
    _Sync();
    return _state == State::Playing;
}

bool ParticleSystem::IsPaused() const {
    _Sync();
    return _state == State::Paused;
}

bool ParticleSystem::IsStopped() const {
    _Sync();
    return _state == State::Stopped;
}

bool ParticleSystem::IsEmitting() const {
    _Sync();
    return _state == State::Playing && _time >= static_cast<double>(startDelay);
}

double ParticleSystem::ElapsedTime() const {
    _Sync();
    return _time;
}

float ParticleSystem::GetTime() const {
    _Sync();
    double t = _time - static_cast<double>(startDelay);
    if (t <= 0 || duration <= 0) return 0;
    // With a delay of 1, a duration of 5 and 8 seconds elapsed, t is 7 and the cycle time 2.
    if (loop) return static_cast<float>(std::fmod(t, static_cast<double>(duration)));
    return static_cast<float>(t < duration ? t : duration);
}

void ParticleSystem::OnEnable() {
    // Restarts the count from now, so time spent disabled is not simulated.
    _lastSync = _Clock();
    if (playOnAwake) _Start();
}

// Only this system stops; child systems that are still active keep playing.
void ParticleSystem::OnDisable() { Stop(false); }

}  // namespace engine
