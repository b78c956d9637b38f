/*
 * Plays sounds through a pool of audio sources that live as components on one GameObject. SetUp
 * starts a package with two clips and a source template, and the tests then follow the pool's two
 * lists: spawnList for sources in use and despawnList for idle ones. Stopping a source, by hand or
 * by the timed stop, moves it from the first to the second, and the next Play takes it from there.
 * Clips are loaded through the resource manager, so frames must run before an uncached one is
 * heard.
 */
#include "res/SoundPool.h"

#include "ResFixture.h"
#include "engine/asset/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/world/audio/AudioSource.h"

namespace host {
namespace {

using engine::AudioSource;
using engine::GameObject;
using test::Obj;

class SoundPoolTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        test::Package p;
        p.Bundle("ui.ab");
        // The template's curve falls from 1 at time 0 to 0.25 at time 1. Time 1 stands for the
        // maximum distance, 25, which is where the roll-off test expects 0.25.
        p.Bundle("sound_base.ab")
            .Clip("sound_base.ab", "step", 2)
            .Clip("sound_base.ab", "roar", 1)
            .Template("sound_base.ab", "AudioSourceObject",
                      Obj("AudioSourceObject",
                          {{{"type", "AudioSource"},
                            {"customRolloffCurve", {{"keys", {{{"time", 0}, {"value", 1}}, {{"time", 1}, {"value", 0.25}}}}}}}}));
        Start(p);
        owner = GameObject::Create("Character");
        pool = owner->AddComponent<SoundPool>();
    }
    GameObject* owner = nullptr;
    SoundPool* pool = nullptr;
};

TEST_F(SoundPoolTest, NewSourcesAreThreeDimensionalWithTheTemplatesRollOff) {
    ASSERT_TRUE(pool->originalAudioSource);
    AudioSource* s = pool->Play("step", 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetGameObject(), owner);
    EXPECT_FLOAT_EQ(s->GetSpatialBlend(), 1);
    EXPECT_EQ(s->rolloffMode, engine::AudioRolloffMode::Custom);
    EXPECT_FLOAT_EQ(s->GetMaxDistance(), 25);
    EXPECT_NEAR(s->GetAttenuation(25), 0.25f, 1e-4);  // the copied curve at the far end
    EXPECT_FALSE(s->playOnAwake);
}

TEST_F(SoundPoolTest, PlayLoadsAnUncachedClipAsynchronouslyAndCachesIt) {
    AudioSource* s = pool->Play("roar", 0);
    EXPECT_EQ(s->clip, nullptr);  // loading
    EXPECT_EQ(Res().GetSound("roar"), nullptr);
    Frames(3);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Res().GetSound("roar"), s->clip);
    AudioSource* silent = pool->Play("unknown", 0);  // nothing to load: in use and silent
    Frames(3);
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_EQ(pool->spawnList.size(), 2u);
}

TEST_F(SoundPoolTest, PlayAutoStopStartsAfterTheDelayAndStopsTheClipLengthAfterTheCall) {
    // The clip lasts 2 s and starts at 0.5 s, so left alone it would end at 2.5 s. The stop is
    // timed from the call and falls at 2.0 s, between the checks at 1.9 s and 2.1 s.
    AudioSource* s = pool->PlayAutoStop("step", 0.5f);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsWaiting());
    RunFor(0.6);
    EXPECT_TRUE(s->IsPlaying());
    RunFor(1.3);  // 1.9 s
    EXPECT_TRUE(s->IsPlaying());
    RunFor(0.2);  // 2.1 s: stopped before the clip's end, back to idle
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(pool->spawnList.empty());
    ASSERT_EQ(pool->despawnList.size(), 1u);
    EXPECT_EQ(pool->Play("step", 0), s);  // idle sources are reused first
}

TEST_F(SoundPoolTest, PlayAutoStopOnAnInactiveObjectPlaysNothing) {
    owner->SetActive(false);
    EXPECT_EQ(pool->PlayAutoStop("step", 0), nullptr);
    EXPECT_TRUE(pool->spawnList.empty());
    EXPECT_EQ(owner->GetComponents<AudioSource>().size(), 0u);
}

TEST_F(SoundPoolTest, SixSourcesStoppedInARowKeepFiveIdle) {
    // References instead of raw pointers, because the sixth source is destroyed and must then test
    // false rather than dangle.
    std::vector<engine::ObjectRef<AudioSource>> sources;
    for (int i = 0; i < 6; ++i) sources.emplace_back(pool->Play("step", 0));
    for (auto& s : sources) pool->Stop(s.Get());
    EXPECT_EQ(pool->despawnList.size(), 5u);
    EXPECT_TRUE(pool->spawnList.empty());
    Frames(1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(sources[i]);
    EXPECT_FALSE(sources[5]);  // the sixth audio source was destroyed
    EXPECT_EQ(owner->GetComponents<AudioSource>().size(), 5u);
    // Neither call may change the idle list. Adding an idle source a second time would let two
    // later sounds share it.
    pool->Stop(nullptr);
    pool->Stop(sources[0].Get());  // idle, not in use: only stopped
    EXPECT_EQ(pool->despawnList.size(), 5u);
}

}  // namespace
}  // namespace host
