/*
 * Checks how AnimEvent chooses, plays and ends animations on an Animator. A typical test builds a
 * controller from clip specs, makes characters on it, plays clips by name or id and runs frames of
 * 1/32 s. It then compares the Animator's state with AnimEvent's own record in CurrAnim. The
 * recurring rules are the fallback to a _1 or _2 suffix by weapon, and the return to idle when a
 * one-shot ends, which death, pause or an interruption suppresses.
 */
#include "view/anim/AnimEvent.h"

#include <string>
#include <vector>

#include "../ViewTestUtil.h"
#include "engine/asset/AnimatorController.h"
#include "engine/world/anim/Animator.h"

namespace host {
namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::GameObject;

// length is in seconds at speed 1; with loop false the clip is a one-shot whose end can bring the
// character back to idle.
struct ClipSpec {
    const char* name;
    float length;
    bool loop;
};

class AnimEventTest : public viewtest::ViewTest {
protected:
    // A controller of these clips, shared by every character MakeHero makes.
    void Controller(std::vector<ClipSpec> clips) {
        // A new controller on each call, so a test may loop over clip sets without adding to an
        // earlier one. Clip order matters, as the Animator starts on the first.
        controller = std::make_shared<engine::AnimatorController>();
        for (const ClipSpec& c : clips) controller->animationClips.push_back(AnimationClip::Create(c.name, c.length, c.loop));
    }
    // Needs Controller to have run first. AnimEvent is added after the Animator because it indexes
    // the clips and sets the culling mode when it is created.
    AnimEvent* MakeHero(const char* name = "hero") {
        GameObject* go = GameObject::Create(name);
        auto animator = std::make_unique<Animator>();
        animator->controller = controller;  // before it is enabled: it starts on the first clip
        go->AddComponent(std::move(animator));
        return go->AddComponent<AnimEvent>();
    }
    // What the Animator shows on layer 0; checking it beside CurrAnim catches the two drifting
    // apart.
    static std::string State(const AnimEvent* e) { return e->GetAnimator()->GetCurrentAnimatorStateInfo(0).name; }

    std::shared_ptr<engine::AnimatorController> controller;
};

// No Play call is made, so what is checked here comes from adding the component. An end event
// stored on a shared clip would belong to every character using it.
TEST_F(AnimEventTest, CreationIndexesClipsTurnsOnTransformCullingAndKeepsSharedClipsClean) {
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}, {"die", 1, false}});
    AnimEvent* hero = MakeHero();
    EXPECT_EQ(hero->GetAnimator()->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
    EXPECT_TRUE(hero->HasClip(Animator::StringToHash("attack_1")));
    EXPECT_TRUE(hero->HasClip(AnimEvent::IdleAnimID));
    // The end events are the character's own: the shared clips carry none.
    for (const auto& clip : controller->animationClips) EXPECT_TRUE(clip->Events().empty()) << clip->name;
    EXPECT_EQ(AnimEvent::IdleAnimID, Animator::StringToHash("idle"));
    EXPECT_EQ(AnimEvent::Idle1AnimID, Animator::StringToHash("idle_1"));
    EXPECT_EQ(AnimEvent::Idle2AnimID, Animator::StringToHash("idle_2"));
}

TEST_F(AnimEventTest, PlayFallsBackToTheWeaponSuffixAndClampsOnlyThere) {
    struct Case {
        const char* name;
        float speed;
        bool twoHanded;
        const char* played;
        float speedAfter;
    };
    // With no clip named attack, the weapon picks attack_1 or attack_2 and the speed is held
    // between 0.1 and 20, so 50 becomes 20. The last two rows name an existing clip and keep 50
    // and 0.01 as given.
    const Case cases[] = {
        {"attack", 1, false, "attack_1", 1},     {"attack", 1, true, "attack_2", 1},
        {"attack", 50, false, "attack_1", 20},   {"attack", 0.01f, true, "attack_2", 0.1f},
        {"attack_1", 50, false, "attack_1", 50}, {"attack_2", 0.01f, false, "attack_2", 0.01f},
    };
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}, {"attack_2", 0.5f, false}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.speed) + (c.twoHanded ? " two-handed" : ""));
        AnimEvent* hero = MakeHero();
        hero->SetTwoHandWeapon(c.twoHanded);
        hero->Play(c.name, c.speed);
        EXPECT_EQ(hero->CurrAnim(), c.played);
        EXPECT_EQ(State(hero), c.played);  // switched at once, in this frame
        EXPECT_FLOAT_EQ(hero->GetAnimator()->speed, c.speedAfter);
        EXPECT_TRUE(hero->IsPlaying("attack"));
    }
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(AnimEventTest, AnUnknownNameLogsTheSuffixedNameAndLeavesTheAnimationRunning) {
    Controller({{"idle", 2, true}, {"run", 1, true}});
    AnimEvent* hero = MakeHero("knight");
    hero->Play("run", 2);
    hero->Play("jump", 1);
    EXPECT_TRUE(log.Contains("knight未找到动画jump_1", engine::LogType::Error)) << log.Dump();
    EXPECT_EQ(hero->CurrAnim(), "run");
    EXPECT_EQ(State(hero), "run");
    EXPECT_FLOAT_EQ(hero->GetAnimator()->speed, 2);
}

TEST_F(AnimEventTest, AOneShotThatEndsAsTheCurrentStateReturnsToTheIdleThatFits) {
    struct Case {
        std::vector<ClipSpec> idles;
        bool twoHanded;
        const char* idle;
    };
    // One-handed characters prefer idle_1 to plain idle. Two-handed ones prefer idle_2, then
    // idle_1.
    const Case cases[] = {
        {{{"idle", 2, true}}, false, "idle"},
        {{{"idle", 2, true}, {"idle_1", 2, true}}, false, "idle_1"},
        {{{"idle", 2, true}, {"idle_1", 2, true}, {"idle_2", 2, true}}, true, "idle_2"},
        {{{"idle", 2, true}, {"idle_1", 2, true}}, true, "idle_1"},  // no two-handed idle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idle);
        std::vector<ClipSpec> clips = c.idles;
        clips.push_back({"attack_1", 0.5f, false});
        clips.push_back({"attack_2", 0.5f, false});
        Controller(clips);
        AnimEvent* hero = MakeHero();
        hero->SetTwoHandWeapon(c.twoHanded);
        hero->Play("attack", 3);
        Frames(5);  // 5/32 s at speed 3 is 0.47 s: not yet at the end
        EXPECT_TRUE(hero->IsPlaying("attack"));
        // The sixth frame brings the attack to 6/32 x 3 = 0.5625 s, past its 0.5 s, and the return
        // to idle also resets the speed from 3 to 1.
        Frames(1);
        EXPECT_EQ(State(hero), c.idle);
        EXPECT_EQ(hero->CurrAnim(), c.idle);
        EXPECT_FLOAT_EQ(hero->GetAnimator()->speed, 1);
        EXPECT_FALSE(hero->IsPlaying("attack"));
    }
}

TEST_F(AnimEventTest, AnInterruptedOneShotDoesNotForceIdle) {
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}, {"run", 1, true}, {"skill", 2, false}});
    AnimEvent* hero = MakeHero();
    hero->Play("attack_1", 1);
    Frames(4);
    // The attack has run 4/32 = 0.125 s of its 0.5 s here, and 32 more frames add a full second,
    // so an end left pending would show.
    hero->Play("run", 1);
    Frames(32);  // well past the attack's end
    EXPECT_EQ(State(hero), "run");

    // An end event that reaches the character after its clip was replaced changes nothing.
    hero->Play("skill", 1);
    // The message carries the name of the clip that ended and counts only while that clip is
    // current: attack_1 is ignored during skill, skill leads to idle.
    hero->GetGameObject()->SendMessage(AnimEvent::kEndEvent, std::string("attack_1"));
    EXPECT_EQ(State(hero), "skill");
    hero->GetGameObject()->SendMessage(AnimEvent::kEndEvent, std::string("skill"));
    EXPECT_EQ(State(hero), "idle");
}

TEST_F(AnimEventTest, TwoCharactersOnOneControllerReturnToIdleOnlyForThemselves) {
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}, {"skill", 1, false}});
    AnimEvent* a = MakeHero("a");
    AnimEvent* b = MakeHero("b");
    a->Play("attack_1", 1);
    Frames(8);
    b->Play("attack_1", 1);  // b's attack starts a quarter second after a's
    // a has now played 16/32 = 0.5 s and ends exactly on this frame, while b has played 0.25 s.
    // The binary-exact frame length makes this boundary dependable.
    Frames(8);
    EXPECT_EQ(State(a), "idle");
    EXPECT_EQ(State(b), "attack_1");
    Frames(8);
    EXPECT_EQ(State(b), "idle");

    // b's skill runs on while a's attack ends.
    b->Play("skill", 1);
    a->Play("attack_1", 1);
    Frames(16);
    EXPECT_EQ(State(a), "idle");
    EXPECT_EQ(State(b), "skill");
}

TEST_F(AnimEventTest, DyingAndLoopingClipsNeverReturnToIdle) {
    Controller({{"idle", 2, true}, {"die", 0.5f, false}, {"die_back", 0.5f, false}, {"run", 0.25f, true}});
    // die and die_back are one-shots that hold after their end, while run loops. The 48 frames
    // make 1.5 s, three times a death clip and six rounds of run.
    for (const char* clip : {"die", "die_back", "run"}) {
        SCOPED_TRACE(clip);
        AnimEvent* hero = MakeHero();
        hero->Play(clip, 1);
        Frames(48);
        EXPECT_EQ(State(hero), clip);
    }
}

TEST_F(AnimEventTest, DeadCharactersStayOnTheirLastClipButStillPlay) {
    Controller({{"idle", 2, true}, {"attack_1", 0.25f, false}, {"hurt", 0.25f, false}});
    AnimEvent* hero = MakeHero();
    // The 0.25 s attack is over after 8 of the 16 frames, so staying on attack_1 shows that the
    // return to idle was withheld.
    hero->SetDead(true);
    hero->Play("attack", 1);
    Frames(16);
    EXPECT_EQ(State(hero), "attack_1");
    hero->Play("hurt", 1);
    EXPECT_EQ(State(hero), "hurt");
    hero->SetDead(false);
    hero->Play("attack_1", 1);
    Frames(16);
    EXPECT_EQ(State(hero), "idle");
}

TEST_F(AnimEventTest, PauseBlocksEveryPlayIncludingTheReturnToIdle) {
    Controller({{"idle", 2, true}, {"attack_1", 0.25f, false}, {"run", 1, true}});
    AnimEvent* hero = MakeHero();
    hero->Play("attack_1", 1);
    hero->isPause = true;
    Frames(16);
    EXPECT_EQ(State(hero), "attack_1");  // no return to idle while paused
    hero->Play("run", 1);
    // False here means refused, not unknown: the same id succeeds once isPause is cleared.
    EXPECT_FALSE(hero->PlayByID(Animator::StringToHash("run"), 1));
    hero->PlayIdle();
    EXPECT_EQ(State(hero), "attack_1");
    EXPECT_EQ(hero->CurrAnim(), "attack_1");
    hero->isPause = false;
    EXPECT_TRUE(hero->PlayByID(Animator::StringToHash("run"), 4));
    EXPECT_EQ(hero->CurrAnim(), "run");
    EXPECT_FLOAT_EQ(hero->GetAnimator()->speed, 4);
}

TEST_F(AnimEventTest, PlayByIdNeitherFallsBackNorClamps) {
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}});
    AnimEvent* hero = MakeHero();
    // An id is the hash of a whole name, so no suffix can be added to it: the call returns false,
    // logs no error and leaves idle running.
    EXPECT_FALSE(hero->PlayByID(Animator::StringToHash("attack"), 1));
    EXPECT_EQ(State(hero), "idle");
    EXPECT_TRUE(hero->PlayByID(Animator::StringToHash("attack_1"), 50));
    EXPECT_EQ(hero->CurrAnim(), "attack_1");
    EXPECT_FLOAT_EQ(hero->GetAnimator()->speed, 50);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(AnimEventTest, ArmingATwoHandedWeaponWhileIdleSwitchesTheIdleAtOnce) {
    Controller({{"idle_1", 2, true}, {"idle_2", 2, true}, {"attack_1", 0.5f, false}});
    AnimEvent* hero = MakeHero();
    hero->PlayIdle();
    EXPECT_EQ(State(hero), "idle_1");
    hero->SetTwoHandWeapon(true);
    EXPECT_EQ(State(hero), "idle_2");
    EXPECT_EQ(hero->CurrAnim(), "idle_2");
    hero->SetTwoHandWeapon(true);  // no change, no replay
    hero->Play("attack_1", 1);
    hero->SetTwoHandWeapon(false);  // not idling: the attack goes on
    EXPECT_EQ(State(hero), "attack_1");
}

TEST_F(AnimEventTest, LengthsByNameFallBackToTheSuffixAndByIdReportUnknownAsMinusOne) {
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}, {"attack_2", 0.75f, false}});
    AnimEvent* hero = MakeHero();
    EXPECT_FLOAT_EQ(hero->GetAnimationLength("idle"), 2);
    EXPECT_FLOAT_EQ(hero->GetAnimationLength("attack"), 0.5f);
    hero->SetTwoHandWeapon(true);
    EXPECT_FLOAT_EQ(hero->GetAnimationLength("attack"), 0.75f);
    // An unknown name gives 0 where an unknown id gives -1, so callers cannot share one test for a
    // missing clip. The id lookup tries no suffix, hence -1 for attack.
    EXPECT_FLOAT_EQ(hero->GetAnimationLength("jump"), 0);
    EXPECT_FLOAT_EQ(hero->GetAnimationLengthByID(Animator::StringToHash("attack_2")), 0.75f);
    EXPECT_FLOAT_EQ(hero->GetAnimationLengthByID(Animator::StringToHash("attack")), -1);
}

TEST_F(AnimEventTest, StopFreezesTheCurrentAnimation) {
    Controller({{"idle", 2, true}, {"attack_1", 0.5f, false}});
    AnimEvent* hero = MakeHero();
    hero->Play("attack_1", 1);
    Frames(2);
    hero->Stop();
    const double at = hero->GetAnimator()->GetStateTime();
    // 64 frames are 2 s, four times the clip, yet the state time must stay exactly equal. Since
    // the end is not reached, no return to idle follows.
    Frames(64);
    EXPECT_EQ(State(hero), "attack_1");
    EXPECT_EQ(hero->GetAnimator()->GetStateTime(), at);
}

TEST_F(AnimEventTest, WithoutAnAnimatorEverythingGivesItsNotFoundValue) {
    // No Animator is added, so there are no clips to search. Play gives up without an error log,
    // unlike an unknown name on a character that has an Animator.
    AnimEvent* bare = GameObject::Create("prop")->AddComponent<AnimEvent>();
    bare->Play("attack", 1);
    bare->PlayIdle();
    bare->SetTwoHandWeapon(true);
    bare->Stop();
    EXPECT_FALSE(bare->PlayByID(AnimEvent::IdleAnimID, 1));
    EXPECT_FALSE(bare->IsPlaying(""));
    EXPECT_EQ(bare->GetAnimationLength("idle"), 0);
    EXPECT_EQ(bare->GetAnimationLengthByID(AnimEvent::IdleAnimID), -1);
    EXPECT_EQ(bare->CurrAnim(), "");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace host
