/*
 * Exposes a particle system's settings, its playback state and its playback controls to scripts.
 * Settings are bound straight to the component's fields, so a write does no more than store the
 * value, while state is read-only and changes through the control methods. Those methods fill in
 * left-out arguments here, because the engine calls receive every argument explicitly.
 */
#include "engine/world/render/ParticleSystem.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
// Play, Pause, Stop, Clear, Restart and Simulate take the optional withChildren flag (true when
// left out); Stop also takes a ParticleSystemStopBehavior.
void ParticleSystem(lua_State* L) {
    using P = engine::ParticleSystem;
    // These numbers are what scripts pass to Stop, so they must stay in step with the engine enum
    // that Stop converts them to.
    script::LuaRuntime::From(L).Classes().RegisterEnum("ParticleSystemStopBehavior",
                                                       {{"StopEmittingAndClear", 0}, {"StopEmitting", 1}});
    using Flag = std::optional<bool>;
    script::ClassBuilder<P, engine::Component>(L, "ParticleSystem")
        // reflection-table field
        .Property("duration", &P::duration, &P::duration)
        .Property("loop", &P::loop, &P::loop)
        .Property("playOnAwake", &P::playOnAwake, &P::playOnAwake)
        .Property("startDelay", &P::startDelay, &P::startDelay)
        .Property("simulationSpeed", &P::simulationSpeed, &P::simulationSpeed)
        .Property("useUnscaledTime", &P::useUnscaledTime, &P::useUnscaledTime)
        .Property("startLifetime", &P::startLifetime, &P::startLifetime)
        .Property("startSpeed", &P::startSpeed, &P::startSpeed)
        .Property("startSize", &P::startSize, &P::startSize)
        .Property("startColor", &P::startColor, &P::startColor)
        .Property("maxParticles", &P::maxParticles, &P::maxParticles)
        // state
        .ReadOnly("isPlaying", &P::IsPlaying)
        .ReadOnly("isPaused", &P::IsPaused)
        .ReadOnly("isStopped", &P::IsStopped)
        .ReadOnly("isEmitting", &P::IsEmitting)
        .ReadOnly("time", &P::GetTime)
        .ReadOnly("particleCount", &P::GetParticleCount)
        .Method("IsAlive", &P::IsAlive)
        .Method("Play", [](P& p, Flag c) { p.Play(c.value_or(true)); })
        .Method("Pause", [](P& p, Flag c) { p.Pause(c.value_or(true)); })
        .Method("Stop", [](P& p, Flag c, std::optional<int> b) {
            // A bare Stop() becomes Stop(true, StopEmitting), since the missing behaviour defaults
            // to 1. The second 1 is the highest registered value and has to grow if the enum does.
            p.Stop(c.value_or(true), ToEnum<engine::ParticleSystemStopBehavior>(b.value_or(1), 1, "ParticleSystemStopBehavior"));
        })
        .Method("Clear", [](P& p, Flag c) { p.Clear(c.value_or(true)); })
        .Method("Restart", [](P& p, Flag c) { p.Restart(c.value_or(true)); })
        .Method("Simulate", [](P& p, float t, Flag c, Flag restart) {
            // Both flags default to true on their own: Simulate(0.5) passes (0.5, true, true), and
            // Simulate(0.5, false) still restarts.
            p.Simulate(t, c.value_or(true), restart.value_or(true));
        });
    Addable<P>();
}

}  // namespace host::bind
