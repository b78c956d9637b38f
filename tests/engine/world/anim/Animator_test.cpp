/*
 * Tests how an Animator plays the clips of a controller, fires their events and answers queries
 * about its state. Make builds an object holding an EventSink and an Animator; a test then calls
 * Play and moves time either with whole engine frames or with an explicit Update. Events travel as
 * messages to components on the same object, where the sink records them for comparison. The clips
 * belong to the fixture and are shared by the animators of one test, so an event added to a clip
 * is seen by each animator using it.
 */
#include "engine/world/anim/Animator.h"

#include <string>
#include <vector>

#include "../WorldTestUtil.h"

using namespace engine;

namespace {

// Records every animation event it receives as "function:parameter".
class EventSink : public Component {
public:
    // Registers one handler per function name. The name is captured by copy because the loop
    // variable refers into the constructor's parameter, which is gone by the time a message
    // arrives.
    explicit EventSink(std::vector<std::string> functions) {
        for (const std::string& f : functions)
            RegisterMessage(f, [this, f](const MessageArg& arg) {
                // get_if yields null when the argument holds another type, and the event is then
                // recorded with a question mark.
                const std::string* s = std::get_if<std::string>(&arg);
                received.push_back(f + ":" + (s ? *s : std::string("?")));
                // The event is recorded before the hook runs, so it stays in the log even when the
                // hook switches state. The check is needed because calling an empty std::function
                // throws.
                if (onEvent) onEvent(f);
            });
    }
    const char* TypeName() const override { return "EventSink"; }
    std::vector<std::string> received;
    std::function<void(const std::string&)> onEvent;
};

class AnimatorTest : public worldtest::WorldTest {
protected:
    AnimatorTest() {
        controller = std::make_shared<AnimatorController>();
        run = AnimationClip::Create("run", 1.0f, true);
        attack = AnimationClip::Create("attack", 1.0f, false);
        idle = AnimationClip::Create("idle", 2.0f, true);
        // Order matters: idle comes first and is therefore the state an animator starts in.
        controller->animationClips = {idle, run, attack};
        // The list holds copies of the shared pointers, which still point at the same clips the
        // controller has. Each event carries the clip's name, so a record such as "Half:run" shows
        // which clip fired it. The idle clip gets no events.
        for (auto& clip : {run, attack}) {
            clip->AddEvent({0.5f, "Half", clip->name});
            clip->AddEvent({1.0f, "End", clip->name});
        }
    }
    // Points sink at the newest object's sink, so a test with several animators must save the
    // pointer between calls. The controller is assigned before the animator is attached, and the
    // game object takes ownership of it.
    Animator* Make(const char* name = "hero") {
        GameObject* g = GameObject::Create(name);
        sink = g->AddComponent<EventSink>(std::vector<std::string>{"Half", "End", "Start"});
        auto a = std::make_unique<Animator>();
        a->controller = controller;
        return static_cast<Animator*>(g->AddComponent(std::move(a)));
    }
    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<AnimationClip> run, attack, idle;
    EventSink* sink = nullptr;
};

using Strings = std::vector<std::string>;

TEST(AnimatorHash, IsThirtyTwoBitFnv1aOfTheUtf8NameAsSignedInt) {
    EXPECT_EQ(Animator::StringToHash(""), -2128831035);
    // The unsigned FNV-1a result for "a" is 3826002220. It lies above the signed range, so it
    // appears as 3826002220 - 4294967296 = -468965076.
    EXPECT_EQ(Animator::StringToHash("a"), -468965076);
    EXPECT_EQ(Animator::StringToHash("idle"), -1023291501);
    EXPECT_EQ(Animator::StringToHash("attack_1"), -1834337387);
    // Fails the build rather than the test if the hash stops being a constant expression.
    static_assert(Animator::StringToHash("idle") == -1023291501, "usable at compile time");
}

TEST_F(AnimatorTest, StartsInTheControllersFirstClipAndReportsIt) {
    Animator* a = Make();
    AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(s.name, "idle");
    EXPECT_EQ(s.shortNameHash, -1023291501);
    EXPECT_EQ(s.fullPathHash, 1297238335);
    EXPECT_TRUE(s.IsName("idle"));
    // A state answers both to its short name and to its name prefixed with the layer, and the two
    // have separate hashes.
    EXPECT_TRUE(s.IsName("Base Layer.idle"));
    EXPECT_FALSE(s.IsName("run"));
    EXPECT_FLOAT_EQ(s.length, 2.0f);
    EXPECT_TRUE(s.loop);
}

// One playback run: seconds is the time passed to Run, and speed scales how far the clip moves in
// it.
struct CrossCase {
    const char* name;
    const char* state;
    float speed;
    double seconds;
    Strings expected;
};

TEST_F(AnimatorTest, EventsFireWhenPlaybackCrossesTheirTimeIncludingTheEnd) {
    // Events sit at 0.5 s and 1.0 s in clips one second long. A step includes its end point: four
    // frames of 0.125 s land on 0.5 and fire Half, while three stop at 0.375 and fire nothing. At
    // double speed 0.25 s is enough. The looping run of 2.5 s passes 0.5, 1.0, 1.5, 2.0 and 2.5,
    // giving five events.
    const CrossCase cases[] = {
        {"one-shot before the first event", "attack", 1, 0.375, {}},
        {"one-shot on the first event", "attack", 1, 0.5, {"Half:attack"}},
        {"one-shot reaches its end", "attack", 1, 1.0, {"Half:attack", "End:attack"}},
        {"one-shot past its end fires nothing more", "attack", 1, 5.0, {"Half:attack", "End:attack"}},
        {"looping wraps and fires every cycle", "run", 1, 2.5,
         {"Half:run", "End:run", "Half:run", "End:run", "Half:run"}},
        {"double speed", "attack", 2, 0.25, {"Half:attack"}},
        {"speed zero freezes", "attack", 0, 3.0, {}},
    };
    for (const CrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case gives an empty sink, and animators left from earlier cases report
        // to their own sinks.
        Animator* a = Make();
        a->speed = c.speed;
        ASSERT_TRUE(a->Play(c.state, 0, 0));
        Run(c.seconds);
        EXPECT_EQ(sink->received, c.expected);
    }
}

TEST_F(AnimatorTest, OneShotEndsAndStaysCurrentWhileLoopingStateWraps) {
    Animator* a = Make();
    a->Play("attack");
    Run(3);
    AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(s.name, "attack");
    EXPECT_GE(s.normalizedTime, 1.0f);
    // No time is given, but the state changes, so run starts from zero and 2.25 s of a one-second
    // clip reads as 2.25.
    a->Play("run");
    Run(2.25);
    s = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(s.name, "run");
    EXPECT_FLOAT_EQ(s.normalizedTime, 2.25f);  // integer part counts the loops
}

TEST_F(AnimatorTest, StateEnteredDuringAFrameStartsAdvancingInTheNextFrame) {
    Animator* a = Make();
    a->Play("attack", 0, 0);
    engine.Frame();
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.125f);
    // Played from inside a frame, before or after the animator's own update: same result.
    GameObject* g = a->GetGameObject();
    struct Player : Component {
        Animator* target = nullptr;
        void Update() override {
            if (Time::frameCount == playAt) target->Play("run", 0, 0);
        }
        int playAt = 0;
    };
    Player* p = g->AddComponent<Player>();
    p->target = a;
    // One ahead of the present count, so that Play is called from Update during the next frame and
    // not before it.
    p->playAt = Time::frameCount + 1;
    engine.Frame();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "run");
    // The frame in which Play was called adds nothing to the new state; its first 0.125 s comes
    // with the following frame.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    engine.Frame();
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.125f);
}

TEST_F(AnimatorTest, PlayKeepsTheTimeOfTheCurrentStateUnlessATimeIsGiven) {
    Animator* a = Make();
    a->Play("run");
    Run(0.25);
    // Naming the state that is already current leaves its position alone; only an explicit time,
    // as in the next call, rewinds it.
    a->Play("run");
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
    a->Play("run", 0, 0.0f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    // The integer overload accepts the hash of the layer-qualified name as well.
    ASSERT_TRUE(a->Play(Animator::StringToHash("Base Layer.attack"), 0, 0.5f));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "attack");
}

TEST_F(AnimatorTest, UpdateZeroSamplesAtTheNormalizedTimeWithSpeedZero) {
    Animator* a = Make();
    a->speed = 0;
    a->Play("idle", 0, 0.5f);
    a->Update(0);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    Run(1);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    // An explicit step fires what it crosses, scaled by speed.
    a->speed = 1;
    a->Play("attack", 0, 0);
    // Moves from 0 to 0.75 s, which passes Half at 0.5 but not End at 1.0.
    a->Update(0.75f);
    EXPECT_EQ(sink->received, (Strings{"Half:attack"}));
}

TEST_F(AnimatorTest, EventAtTimeZeroFiresOnTheFirstEvaluationOnly) {
    // The controller holds this same clip, so the event reaches animators made afterwards. Its
    // time equals the starting position, so a step of zero length has to be enough to fire it,
    // once.
    attack->AddEvent({0.0f, "Start", "go"});
    Animator* a = Make();
    a->Play("attack", 0, 0);
    a->Update(0);
    EXPECT_EQ(sink->received, (Strings{"Start:go"}));
    a->Update(0);
    a->Update(0.25f);
    EXPECT_EQ(sink->received, (Strings{"Start:go"}));
}

TEST_F(AnimatorTest, AHandlerThatPlaysAnotherStateEndsTheRestOfThatStep) {
    Animator* a = Make();
    // Play is called from inside event dispatch, so the animator must notice the state change and
    // drop End, which the same step would otherwise reach.
    sink->onEvent = [a](const std::string& f) {
        if (f == "Half") a->Play("idle", 0, 0);
    };
    a->Play("attack", 0, 0);
    a->Update(1.0f);  // crosses Half and End in one step
    EXPECT_EQ(sink->received, (Strings{"Half:attack"}));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "idle");
}

TEST_F(AnimatorTest, ClipEventsOfOneAnimatorReachOnlyItsOwnObject) {
    Animator* first = Make("first");
    EventSink* firstSink = sink;
    Animator* second = Make("second");
    EventSink* secondSink = sink;
    // Both animators share the idle clip, yet an event added through one animator must not show up
    // on the other. At 2.0 s it sits at the clip's end.
    first->AddClipEvent("idle", {2.0f, "End", "mine"});
    first->Play("idle", 0, 0);
    second->Play("idle", 0, 0);
    Run(2);
    EXPECT_EQ(firstSink->received, (Strings{"End:mine"}));
    EXPECT_TRUE(secondSink->received.empty());
    // Outside the delivery of an event the pointer is null.
    EXPECT_EQ(first->FiringEvent(), nullptr);
}

TEST_F(AnimatorTest, FiringEventExposesTheWholeEventDuringItsMessage) {
    Animator* a = Make();
    a->AddClipEvent("attack", {0.25f, "Half", "p", 7, 1.5f});
    AnimationEvent seen;
    sink->onEvent = [&](const std::string&) {
        // The message argument carries only the string, so the integer and float are read through
        // FiringEvent. The event is copied because the pointer is cleared after delivery.
        if (a->FiringEvent()) seen = *a->FiringEvent();
    };
    a->Play("attack", 0, 0);
    a->Update(0.25f);
    EXPECT_EQ(seen.intParameter, 7);
    EXPECT_FLOAT_EQ(seen.floatParameter, 1.5f);
}

TEST_F(AnimatorTest, UnknownStatesAndLayersAreRefusedWithAWarning) {
    Animator* a = Make();
    a->Play("run");
    // A refused Play returns false and leaves the current state as it was, whether the name, the
    // hash or the layer is unknown.
    EXPECT_FALSE(a->Play("nope"));
    EXPECT_FALSE(a->Play(12345));
    EXPECT_FALSE(a->Play("attack", 1));
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "run");
    EXPECT_TRUE(log.Contains("nope", LogType::Warning));
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("nope")));
    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("attack")));
}

TEST_F(AnimatorTest, WithoutControllerThereIsNoStateAndNothingBreaks) {
    GameObject* g = GameObject::Create("bare");
    Animator* a = g->AddComponent<Animator>();
    EXPECT_FALSE(a->Play("run"));
    a->Update(1);
    Run(1);
    AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo();
    // With no state to describe, the query returns an empty record instead of failing.
    EXPECT_EQ(s.shortNameHash, 0);
    EXPECT_TRUE(s.name.empty());
}

TEST_F(AnimatorTest, UnhandledEventIsReportedOncePerFunction) {
    attack->AddEvent({0.25f, "Nobody", ""});
    Animator* a = Make();
    // Played twice, so the event with no handler fires twice, but the log must mention it once.
    a->Play("attack", 0, 0);
    a->Update(0.5f);
    a->Play("attack", 0, 0);
    a->Update(0.5f);
    EXPECT_EQ(log.CountContaining("Nobody"), 1);
}

TEST_F(AnimatorTest, ParametersReadBackByNameAndId) {
    Animator* a = Make();
    a->SetInteger("Go", 3);
    a->SetFloat("Blend", 0.5f);
    a->SetBool("Run", true);
    // A name and its hash address the same value. The controller declares no parameters here;
    // setting one is enough to read it back.
    EXPECT_EQ(a->GetInteger(Animator::StringToHash("Go")), 3);
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), 0.5f);
    EXPECT_TRUE(a->GetBool("Run"));
    // Clears a value that was set as a bool, so triggers and bools share their storage.
    a->ResetTrigger("Run");
    EXPECT_FALSE(a->GetBool("Run"));
    EXPECT_EQ(a->GetInteger("Missing"), 0);
}

}  // namespace
