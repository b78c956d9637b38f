/*
 * Checks when a particle system plays, emits, pauses and stops, using only its clock and state and
 * no drawn particles. Make builds a configured system, Run advances time by whole frames, and the
 * tests look at the state just before and just after a change is due. Most durations are short
 * round numbers, so the expected times can be added up by hand.
 */
#include "engine/world/render/ParticleSystem.h"

#include "../WorldTestUtil.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class ParticleSystemTest : public worldtest::WorldTest {
protected:
    // The fields are filled in before the component is added, because adding it to an active
    // object may already start it. Ownership passes to the game object, and the returned pointer
    // is only borrowed.
    ParticleSystem* Make(float duration, bool loop, float delay = 0, float speed = 1, bool playOnAwake = true) {
        GameObject* g = GameObject::Create("fx");
        auto ps = std::make_unique<ParticleSystem>();
        ps->duration = duration;
        ps->loop = loop;
        ps->startDelay = delay;
        ps->simulationSpeed = speed;
        ps->playOnAwake = playOnAwake;
        return static_cast<ParticleSystem*>(g->AddComponent(std::move(ps)));
    }
};

struct StopCase {
    const char* name;
    float duration, delay, speed;
    double stopsAfter;  // seconds of game time after Play
};

TEST_F(ParticleSystemTest, NonLoopingSystemStopsExactlyAfterDelayPlusDurationOverSpeed) {
    // Speed applies to the delay as well as the duration. In the last case (0.5 + 1) / 0.5 = 3
    // seconds, where scaling the duration alone would give 2.5.
    const StopCase cases[] = {
        {"plain", 2, 0, 1, 2.0},
        {"delayed", 2, 1, 1, 3.0},
        {"double speed", 2, 0, 2, 1.0},
        {"half speed with delay", 1, 0.5f, 0.5f, 3.0},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = Make(c.duration, false, c.delay, c.speed);
        ASSERT_TRUE(ps->IsPlaying());
        // Stops one frame short of the end, so together with the single frame below it pins the
        // stop to an exact frame.
        Run(c.stopsAfter - kFrame);
        EXPECT_TRUE(ps->IsPlaying());
        EXPECT_FALSE(ps->IsStopped());
        Run(kFrame);
        EXPECT_FALSE(ps->IsPlaying());
        EXPECT_TRUE(ps->IsStopped());
    }
}

TEST_F(ParticleSystemTest, LoopingSystemNeverStopsAndWrapsItsCycleTime) {
    ParticleSystem* ps = Make(2, true);
    // Fifty full cycles of 2 seconds take 100, which leaves 0.5 in the current one.
    Run(100.5);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FLOAT_EQ(ps->GetTime(), 0.5f);
    ps->Stop();
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_FLOAT_EQ(ps->GetTime(), 0.0f);
}

TEST_F(ParticleSystemTest, EmissionWaitsForTheStartDelay) {
    ParticleSystem* ps = Make(2, false, 1);
    // During the delay the system counts as playing, but it does not emit and its time stays at 0.
    // After 1.5 seconds in total, 0.5 of them lie past the delay.
    Run(0.5);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_FLOAT_EQ(ps->GetTime(), 0.0f);
    Run(1.0);
    EXPECT_TRUE(ps->IsEmitting());
    EXPECT_FLOAT_EQ(ps->GetTime(), 0.5f);
}

TEST_F(ParticleSystemTest, PlayOnAwakeDecidesWhetherAddingStartsIt) {
    EXPECT_TRUE(Make(1, false, 0, 1, true)->IsPlaying());
    ParticleSystem* idle = Make(1, false, 0, 1, false);
    EXPECT_TRUE(idle->IsStopped());
    Run(2);
    EXPECT_TRUE(idle->IsStopped());
    idle->Play();
    EXPECT_TRUE(idle->IsPlaying());
    Run(1);
    EXPECT_TRUE(idle->IsStopped());
}

TEST_F(ParticleSystemTest, PauseFreezesTimeAndPlayResumesWhereItStood) {
    ParticleSystem* ps = Make(1, false);
    Run(0.5);
    ps->Pause();
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_FALSE(ps->IsPlaying());
    // Far longer than the duration, so any time leaking in during the pause would end the system.
    Run(10);
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_DOUBLE_EQ(ps->ElapsedTime(), 0.5);
    ps->Play();
    Run(0.5 - kFrame);
    EXPECT_TRUE(ps->IsPlaying());
    Run(kFrame);
    EXPECT_TRUE(ps->IsStopped());
}

TEST_F(ParticleSystemTest, ReplayAfterStopStartsFromTheBeginning) {
    ParticleSystem* ps = Make(1, false);
    Run(0.75);
    ps->Stop();
    ps->Play();
    Run(0.75);
    EXPECT_TRUE(ps->IsPlaying());  // 0.75 into a fresh run, not 1.5 into the old one
    Run(0.25);
    EXPECT_TRUE(ps->IsStopped());
}

TEST_F(ParticleSystemTest, TimeScaleSlowsSystemsUnlessTheyUseUnscaledTime) {
    ParticleSystem* scaled = Make(1, false);
    ParticleSystem* unscaled = Make(1, false);
    // Set after the system has started, so the flag must take effect on a running system.
    unscaled->useUnscaledTime = true;
    Time::SetTimeScale(0.5f);
    // Run counts unscaled time here: one second ends the unscaled system but gives the scaled one
    // only 0.5, so that needs a second run.
    Run(1);
    EXPECT_TRUE(scaled->IsPlaying());
    EXPECT_TRUE(unscaled->IsStopped());
    Run(1);
    EXPECT_TRUE(scaled->IsStopped());
    // The scale is set through a static call rather than per system, so it is put back to 1.
    Time::SetTimeScale(1);
}

TEST_F(ParticleSystemTest, DeactivationStopsAndReactivationReplaysWithPlayOnAwake) {
    ParticleSystem* ps = Make(5, false);
    Run(1);
    ps->GetGameObject()->SetActive(false);
    EXPECT_TRUE(ps->IsStopped());
    ps->Play();  // refused while inactive
    EXPECT_TRUE(ps->IsStopped());
    ps->GetGameObject()->SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    // The second played before deactivation is dropped, as the replay starts from zero.
    EXPECT_DOUBLE_EQ(ps->ElapsedTime(), 0.0);
}

TEST_F(ParticleSystemTest, WithChildrenReachesTheSystemsBelow) {
    ParticleSystem* parent = Make(1, false, 0, 1, false);
    ParticleSystem* child = Make(1, false, 0, 1, false);
    child->GetTransform()->SetParent(parent->GetTransform());
    // Passing false limits the call to this system; the calls below without an argument also reach
    // the children.
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_TRUE(child->IsStopped());
    // The parent is already playing, and the call must still start the child.
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    parent->Pause();
    EXPECT_TRUE(child->IsPaused());
    parent->Stop();
    EXPECT_TRUE(parent->IsStopped());
    EXPECT_TRUE(child->IsStopped());
}

TEST_F(ParticleSystemTest, SimulateJumpsAndLeavesItPaused) {
    ParticleSystem* ps = Make(2, false, 0, 1, false);
    // Jumps to 1.5 of 2 seconds and holds there, so playing on for 0.5 reaches the end.
    ps->Simulate(1.5f);
    EXPECT_TRUE(ps->IsPaused());
    EXPECT_FLOAT_EQ(ps->GetTime(), 1.5f);
    ps->Play();
    Run(0.5);
    EXPECT_TRUE(ps->IsStopped());
    // Jumping past the duration of 2 ends in the stopped state instead of the paused one.
    ps->Simulate(3);  // past the end of a one-shot
    EXPECT_TRUE(ps->IsStopped());
}

}  // namespace
