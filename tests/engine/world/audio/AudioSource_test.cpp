/*
 * Tests the playback clock and the loudness calculation of AudioSource. Make attaches a source
 * with a generated clip to a new object, and the tests move the virtual clock with Run, often
 * checking one frame before an expected end and again exactly on it. Playback goes through
 * waiting, playing, paused and stopped, with one-shots running beside the main clip. Volume, pause
 * and other listener settings are static and shared by all sources, so the fixture resets them
 * around each test.
 */
#include "engine/world/audio/AudioSource.h"

#include "../WorldTestUtil.h"
#include "engine/core/Transform.h"
#include "engine/world/audio/AudioListener.h"

using namespace engine;

namespace {

class AudioSourceTest : public worldtest::WorldTest {
protected:
    // Listener settings outlive a single test, so they are reset on both sides: a test starts from
    // defaults and leaves none of its changes behind.
    AudioSourceTest() { AudioListener::ResetSettings(); }
    ~AudioSourceTest() override { AudioListener::ResetSettings(); }

    static std::shared_ptr<AudioClip> Clip(double seconds) {
        // At 8000 samples per second on one channel, Clip(2) has 16000 samples and lasts two
        // seconds.
        return AudioClip::Create("clip", static_cast<int>(seconds * 8000), 1, 8000);
    }
    AudioSource* Make(std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
        auto s = std::make_unique<AudioSource>();
        s->clip = std::move(clip);
        // Must be set before the component is attached, since attaching enables the source and may
        // start playback at once.
        s->playOnAwake = playOnAwake;
        return static_cast<AudioSource*>(GameObject::Create("sound")->AddComponent(std::move(s)));
    }
};

struct PlayCase {
    const char* name;
    bool loop;
    float delay;
    float pitch;
    double stopsAfter;  // < 0: never
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthPlusDelayAtPitchSpeedUnlessLooping) {
    // The expected end is delay + length / |pitch| for a clip of 2 s: 1 + 2 / 1 = 3, 2 / 2 = 1 and
    // 2 / 0.5 = 4.
    const PlayCase cases[] = {
        {"plain", false, 0, 1, 2.0},
        {"delayed", false, 1, 1, 3.0},
        {"double pitch", false, 0, 2, 1.0},
        {"negative pitch plays at its magnitude", false, 0, -0.5f, 4.0},
        {"looping", true, 0, 1, -1},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource* s = Make(Clip(2));
        s->loop = c.loop;
        s->SetPitch(c.pitch);
        if (c.delay > 0) s->PlayDelayed(c.delay);
        else s->Play();
        EXPECT_TRUE(s->IsPlaying());
        if (c.stopsAfter < 0) {
            Run(60);
            EXPECT_TRUE(s->IsPlaying());
            continue;
        }
        // Stops one frame short of the end, then takes that frame. The comparison is reliable
        // because 0.125 and the case times are exact in binary.
        Run(c.stopsAfter - kFrame);
        EXPECT_TRUE(s->IsPlaying());
        Run(kFrame);
        EXPECT_FALSE(s->IsPlaying());
        // A clip that has run out goes back to the start instead of staying at its end.
        EXPECT_FLOAT_EQ(s->GetTime(), 0.0f);
    }
}

TEST_F(AudioSourceTest, DelayedPlayWaitsAtTimeZeroThenAdvances) {
    AudioSource* s = Make(Clip(2));
    s->PlayDelayed(0.5f);
    Run(0.25);
    // A source waiting out its delay counts as playing, although its position has not moved.
    EXPECT_TRUE(s->IsWaiting());
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->GetTime(), 0.0f);
    Run(0.5);
    EXPECT_FALSE(s->IsWaiting());
    // 0.75 s have passed in all, and 0.5 s of them were delay, which leaves 0.25 s of sound.
    EXPECT_FLOAT_EQ(s->GetTime(), 0.25f);
}

TEST_F(AudioSourceTest, LoopingTimeWrapsWithinTheClip) {
    AudioSource* s = Make(Clip(2));
    s->loop = true;
    s->Play();
    Run(5);
    // Five seconds of a two-second clip are two full loops and one second of the third.
    EXPECT_FLOAT_EQ(s->GetTime(), 1.0f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseMovesTheEnd) {
    AudioSource* s = Make(Clip(2));
    s->Play();
    Run(1);
    s->Pause();
    EXPECT_TRUE(s->IsPaused());
    EXPECT_FALSE(s->IsPlaying());
    Run(10);
    EXPECT_FLOAT_EQ(s->GetTime(), 1.0f);
    // The ten paused seconds do not count: one second of the clip is left, so the end comes one
    // second after this call.
    s->UnPause();
    Run(1 - kFrame);
    EXPECT_TRUE(s->IsPlaying());
    Run(kFrame);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndSetTimeWhileStoppedPicksTheStart) {
    AudioSource* s = Make(Clip(2));
    s->Play();
    Run(1.5);
    s->Play();
    EXPECT_FLOAT_EQ(s->GetTime(), 0.0f);
    s->Stop();
    // Play on a running source goes back to zero, but a position set while stopped is kept as the
    // starting point. From 1.5 s only 0.5 s of the clip remains.
    s->SetTime(1.5f);
    s->Play();
    Run(0.5);
    EXPECT_FALSE(s->IsPlaying());
    s->SetTime(99);  // clamped to the clip
    EXPECT_FLOAT_EQ(s->GetTime(), 2.0f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipWithoutTouchingIt) {
    AudioSource* s = Make(Clip(4));
    // The source's own 4 s clip is never started. IsPlaying is true because of the one-shot alone,
    // while GetTime follows the main clip and stays at zero.
    s->PlayOneShot(Clip(1), 0.5f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->GetTime(), 0.0f);
    Run(1 - kFrame);
    EXPECT_TRUE(s->IsPlaying());
    Run(kFrame);
    EXPECT_FALSE(s->IsPlaying());
    s->PlayOneShot(Clip(1));
    // Stop ends one-shots too, not just the main clip.
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains("null audio clip", LogType::Error));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEnableAndDisablingStops) {
    AudioSource* s = Make(Clip(2), true);
    // True straight after Make, with no frame run in between.
    EXPECT_TRUE(s->IsPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains("disabled audio source", LogType::Warning));
    // Enabling the source again starts it afresh, because playOnAwake applies on each enable and
    // not just on the first.
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FALSE(Make(nullptr, true)->IsPlaying());  // nothing to play
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSoundsButTheListenerPauseFreezesThem) {
    AudioSource* s = Make(Clip(2));
    Time::SetTimeScale(0.25f);
    s->Play();
    Run(2);
    EXPECT_FALSE(s->IsPlaying());
    // Restored first, so that the listener's pause is the only thing acting on the second half of
    // the test.
    Time::SetTimeScale(1);
    s->Play();
    Run(1);
    AudioListener::SetPause(true);
    Run(5);
    // One second was played before the pause, and the five seconds under it add nothing.
    EXPECT_FLOAT_EQ(s->GetTime(), 1.0f);
    AudioListener::SetPause(false);
    Run(1);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, SettingsAreClampedToTheirRanges) {
    AudioSource* s = Make();
    s->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(s->GetVolume(), 1.0f);
    s->SetVolume(-1);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.0f);
    s->SetSpatialBlend(2);
    EXPECT_FLOAT_EQ(s->GetSpatialBlend(), 1.0f);
    s->SetPitch(10);
    EXPECT_FLOAT_EQ(s->GetPitch(), 3.0f);
    s->SetPriority(999);
    EXPECT_EQ(s->GetPriority(), 256);
    s->SetMinDistance(10);
    s->SetMaxDistance(5);  // never below the minimum
    // The maximum must end up strictly greater than the minimum of 10, even though 5 was asked
    // for.
    EXPECT_GT(s->GetMaxDistance(), s->GetMinDistance());
}

struct RolloffCase {
    AudioRolloffMode mode;
    float distance;
    float expected;
};

TEST_F(AudioSourceTest, RolloffAttenuatesByModeBetweenMinAndMaxDistance) {
    AudioSource* s = Make();
    s->SetMinDistance(2);
    s->SetMaxDistance(10);
    s->SetCustomRolloffCurve(AnimationCurve::Linear(0, 1, 1, 0.5f));
    // With a minimum of 2 and a maximum of 10, logarithmic gives min / distance, so 2 / 8 = 0.25,
    // and stays at 1 inside the minimum. Linear gives (10 - distance) / (10 - 2), so 6 yields 0.5
    // and anything past 10 yields 0. Custom reads the curve at distance / max: 5 becomes 0.5,
    // halfway between 1 and 0.5, which is 0.75.
    const RolloffCase cases[] = {
        {AudioRolloffMode::Logarithmic, 1, 1},   {AudioRolloffMode::Logarithmic, 4, 0.5f},
        {AudioRolloffMode::Logarithmic, 8, 0.25f}, {AudioRolloffMode::Linear, 2, 1},
        {AudioRolloffMode::Linear, 6, 0.5f},     {AudioRolloffMode::Linear, 20, 0},
        {AudioRolloffMode::Custom, 0, 1},        {AudioRolloffMode::Custom, 10, 0.5f},
        {AudioRolloffMode::Custom, 5, 0.75f},
    };
    for (const RolloffCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.distance);
        s->rolloffMode = c.mode;
        EXPECT_NEAR(s->GetAttenuation(c.distance), c.expected, 1e-5f);
    }
}

TEST_F(AudioSourceTest, HeardVolumeBlendsRolloffBySpatialBlendAndListenerVolume) {
    AudioSource* s = Make();
    s->SetVolume(0.8f);
    s->rolloffMode = AudioRolloffMode::Linear;
    s->SetMinDistance(0);
    s->SetMaxDistance(10);
    // The listener is 5 units from the source, which stays at the origin, so linear roll-off over
    // 0 to 10 gives 0.5.
    GameObject::Create("ears")->AddComponent<AudioListener>()->GetTransform()->SetPosition({5, 0, 0});
    EXPECT_FLOAT_EQ(s->GetEffectiveVolume(), 0.8f);  // 2-D: no roll-off
    s->SetSpatialBlend(1);
    // Fully spatial: 0.8 * 0.5 = 0.4. The listener volume of 0.5 then halves it to 0.2, and mute
    // overrides everything with 0.
    EXPECT_FLOAT_EQ(s->GetEffectiveVolume(), 0.4f);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(s->GetEffectiveVolume(), 0.2f);
    s->mute = true;
    EXPECT_FLOAT_EQ(s->GetEffectiveVolume(), 0.0f);
}

TEST_F(AudioSourceTest, CustomCurvesReadBackAsCopies) {
    AudioSource* s = Make();
    AnimationCurve c = AnimationCurve::Linear(0, 1, 1, 0);
    c.AddKey(0.5f, 0.9f);
    s->SetCustomCurve(AudioSourceCurveType::CustomRolloff, c);
    AnimationCurve back = s->GetCustomRolloffCurve();
    EXPECT_EQ(back, c);
    // Changes only the local copy, which now has four keys; the source must still hold its three.
    back.AddKey(0.25f, 0);
    EXPECT_EQ(s->GetCustomRolloffCurve().Length(), 3);
}

}  // namespace
