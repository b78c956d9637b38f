/*
 * Checks the sounds that UI screens start for themselves once instantiated. The package holds a
 * template for each case; a test instantiates from it, runs frames so that the component can set
 * up its sound, and then inspects the resulting audio object. Two ways of avoiding overlapping
 * speech are covered: talking UISounds are tracked in a static reference so that a new one removes
 * the old, while Talk components share one named object and swap its clip.
 */
#include "res/UISound.h"

#include "ResFixture.h"
#include "engine/asset/AudioClip.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/world/audio/AudioSource.h"
#include "res/Talk.h"

namespace host {
namespace {

using engine::AudioSource;
using engine::GameObject;
using test::json;
using test::Obj;

// Template data refers to an asset by its name and its bundle. The bundle is fixed, as the clips
// used here all sit in sound_base.ab.
json ClipRef(const std::string& name) { return {{"asset", name}, {"bundle", "sound_base.ab"}}; }

json UISoundJson(const std::string& clip, bool isTalk, bool loop, bool notStopOnLoad, float delay) {
    return {{"type", "UISound"}, {"clip", ClipRef(clip)}, {"isTalk", isTalk}, {"loop", loop},
            {"notStopOnLoad", notStopOnLoad}, {"delay", delay}};
}

class UISoundTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        test::Package p;
        p.Bundle("sound_base.ab").Clip("sound_base.ab", "line1", 3).Clip("sound_base.ab", "line2", 3).Clip("sound_base.ab", "loop4", 4);
        p.Bundle("ui.ab")
            .Template("ui.ab", "Screen1", Obj("Screen1", {UISoundJson("line1", true, false, true, 0)}))
            .Template("ui.ab", "Screen2", Obj("Screen2", {UISoundJson("line2", true, false, true, 0)}))
            .Template("ui.ab", "Ambient", Obj("Ambient", {UISoundJson("loop4", false, true, false, 0.5f)}))
            .Template("ui.ab", "Silent", Obj("Silent", {{{"type", "UISound"}}}))
            .Template("ui.ab", "Talk1", Obj("Talk1", {{{"type", "Talk"}, {"clip", ClipRef("line1")}}}))
            .Template("ui.ab", "Talk2", Obj("Talk2", {{{"type", "Talk"}, {"clip", ClipRef("line2")}}}));
        // sound_base.ab first in the manifest, so the UI templates' clip references resolve.
        Start(p);
    }
};

TEST_F(UISoundTest, ASecondTalkingSoundSilencesAndRemovesTheFirstAtOnce) {
    GameObject* screen1 = Res().InstantiateUI("Screen1");
    ASSERT_NE(screen1, nullptr) << log.Dump();
    Frames(1);
    engine::ObjectRef<GameObject> first = screen1->GetComponent<UISound>()->currAudioObject;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "line1");
    EXPECT_TRUE(first->IsDontDestroyOnLoad());
    EXPECT_TRUE(first->GetComponent<AudioSource>()->IsPlaying());
    EXPECT_EQ(UISound::lastTalkAudioObject.Get(), first.Get());

    // The static reference is what lets the next talking sound find this object without going
    // through the screen that started it.
    engine::Destroy(screen1);
    GameObject* screen2 = Res().InstantiateUI("Screen2");
    // No frame has been run since Screen2 was instantiated, so a removal put off to the end of a
    // frame would still show the object here.
    EXPECT_FALSE(first);  // removed during the second one's creation
    // The static may be cleared or may still refer to the removed object. Both are accepted, since
    // the second sound's object is only looked for after the next frame.
    EXPECT_TRUE(UISound::lastTalkAudioObject.IsNull() || !UISound::lastTalkAudioObject);
    Frames(1);
    auto second = screen2->GetComponent<UISound>()->currAudioObject;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, "line2");
    EXPECT_EQ(UISound::lastTalkAudioObject.Get(), second.Get());
}

TEST_F(UISoundTest, LoopingSoundIsSilencedOnDisableAndDestroyedAfterItsClipLength) {
    GameObject* ambient = Res().InstantiateUI("Ambient");
    Frames(1);
    engine::ObjectRef<GameObject> sound = ambient->GetComponent<UISound>()->currAudioObject;
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->IsDontDestroyOnLoad());
    auto* source = sound->GetComponent<AudioSource>();
    EXPECT_TRUE(source->loop);
    EXPECT_TRUE(source->IsWaiting());  // the delay
    // The 0.5 s delay does not lengthen the object's life: it is still there after about 3.8 s and
    // gone after about 4.1 s, around the clip length of 4 s.
    RunFor(3.8);
    ASSERT_TRUE(sound);
    EXPECT_TRUE(source->IsPlaying());
    RunFor(0.3);
    EXPECT_FALSE(sound);  // the clip's length after the first frame, looping or not

    GameObject* again = Res().InstantiateUI("Ambient");
    Frames(1);
    engine::ObjectRef<GameObject> sound2 = again->GetComponent<UISound>()->currAudioObject;
    // One second is past the 0.5 s delay and well short of the 4 s lifetime, so the silence below
    // comes from the disabling and not from a sound that had yet to start or was already over.
    RunFor(1);
    again->SetActive(false);
    ASSERT_TRUE(sound2);
    EXPECT_FALSE(sound2->GetComponent<AudioSource>()->IsPlaying());
}

TEST_F(UISoundTest, WithoutAClipNothingIsCreated) {
    GameObject* silent = Res().InstantiateUI("Silent");
    ASSERT_NE(silent, nullptr);
    // The frames give the component its chance to start, so an unset reference means that no sound
    // was made, not that it is still to come.
    Frames(2);
    EXPECT_FALSE(silent->GetComponent<UISound>()->currAudioObject);
}

TEST_F(UISoundTest, TalkLinesShareOneSourceSoANewLineCutsThePrevious) {
    Res().InstantiateUI("Talk1");
    Frames(1);
    GameObject* shared = GameObject::Find(Talk::kSharedObjectName);
    ASSERT_NE(shared, nullptr);
    auto* source = shared->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip->name, "line1");
    EXPECT_TRUE(source->IsPlaying());
    Res().InstantiateUI("Talk2");
    Frames(1);
    // The same object with still a single source shows that the clip was replaced. The first line
    // lasts 3 s and is cut after about one frame.
    EXPECT_EQ(GameObject::Find(Talk::kSharedObjectName), shared);
    EXPECT_EQ(shared->GetComponents<AudioSource>().size(), 1u);
    EXPECT_EQ(source->clip->name, "line2");
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
}  // namespace host
