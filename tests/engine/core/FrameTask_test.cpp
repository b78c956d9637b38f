/*
 * Tests tasks that a component owns, both coroutines and plain repeating step functions, by
 * running the engine frame by frame and noting when each task steps. FrameTaskTest makes one
 * object with one probe; a test starts tasks on the probe, runs frames, then compares counters,
 * traces, the running-task count or the log. Coroutines write through pointers to locals of the
 * test, so those locals must outlive the last step taken. Repeating steps have no captures and
 * report through one static StepLog, which has to be reset before each use. Both kinds go through
 * the same endings: stopping, deactivation, destruction of the owner and exceptions.
 */
#include "engine/core/FrameTask.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "CoreTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;
using coretest::Probe;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own owner and probe
// and with no task on them.
class FrameTaskTest : public coretest::CoreTest {
protected:
    FrameTaskTest() {
        owner = GameObject::Create("Owner");
        probe = owner->AddComponent<Probe>("P");
    }
    // Plain pointers that do not follow destruction. Tests that destroy the owner look at an
    // ObjectRef or at counters afterwards, not at these.
    GameObject* owner;
    Probe* probe;
};

// Counts its steps: one before the wait, one after.
template <class W>
FrameTask StepAround(W wait, int* steps) {
    // Runs inside StartTask, before the wait is reached, so steps is already 1 when the call
    // returns.
    ++*steps;
    co_await std::move(wait);
    ++*steps;
}

// Frames until the task's second step ran (or 100).
template <class W>
int FramesUntilResumed(Engine& engine, Component* owner, W wait) {
    // The task keeps a pointer to this local. When the function returns -1 the task is still
    // waiting, so the caller has to stop it before another frame could resume it and write to a
    // dead variable.
    int steps = 0;
    owner->StartTask(StepAround(std::move(wait), &steps));
    EXPECT_EQ(steps, 1) << "first step runs inside StartTask";
    for (int f = 1; f <= 100; ++f) {
        engine.Frame();
        if (steps == 2) return f;
    }
    return -1;
}

TEST_F(FrameTaskTest, EveryWaitResumesAfterTheExpectedNumberOfFrames) {
    // 60 frames a second, fixed step 0.02.
    struct Case {
        const char* name;
        float timeScale;
        // Each wait is a type of its own and FramesUntilResumed is a template, so the row holds a
        // callable that hides the type.
        std::function<int()> run;
        int expected;
    };
    Engine& e = engine;
    Component* o = probe;
    // At 60 frames a second 0.5 s takes 30 frames. At scale 0.5 each frame adds half as much game
    // time, hence 60; at scale 0 game time stands still and the 100 frames run out, which gives
    // -1. The realtime wait ignores the scale. Zero and negative waits still give up one frame
    // rather than going on at once.
    const Case cases[] = {
        {"next frame", 1, [&] { return FramesUntilResumed(e, o, NextFrame{}); }, 1},
        {"zero seconds", 1, [&] { return FramesUntilResumed(e, o, WaitForSeconds{0}); }, 1},
        {"negative seconds", 1, [&] { return FramesUntilResumed(e, o, WaitForSeconds{-1}); }, 1},
        {"0.5 s", 1, [&] { return FramesUntilResumed(e, o, WaitForSeconds{0.5f}); }, 30},
        {"0.5 s at scale 0.5", 0.5f, [&] { return FramesUntilResumed(e, o, WaitForSeconds{0.5f}); }, 60},
        {"0.5 s at scale 0", 0, [&] { return FramesUntilResumed(e, o, WaitForSeconds{0.5f}); }, -1},
        {"0.5 real s at scale 0", 0, [&] { return FramesUntilResumed(e, o, WaitForSecondsRealtime{0.5f}); }, 30},
        {"end of frame", 1, [&] { return FramesUntilResumed(e, o, WaitForEndOfFrame{}); }, 1},
        {"rate 0.5 s", 1, [&] { return FramesUntilResumed(e, o, WaitForRate{0.5f}); }, 30},
        {"rate 0", 1, [&] { return FramesUntilResumed(e, o, WaitForRate{0}); }, 1},
        {"predicate", 1,
         [&] {
             // Computed when the case runs, not when the table is built, because the earlier cases
             // have moved frameCount on by then.
             const int target = Time::frameCount + 5;
             return FramesUntilResumed(e, o, WaitUntil{[target] { return Time::frameCount >= target; }});
         },
         5},
    };
    for (const Case& c : cases) {
        Time::SetTimeScale(c.timeScale);
        EXPECT_EQ(c.run(), c.expected) << c.name;
        Time::SetTimeScale(1);
        // The scale 0 case leaves its task waiting with a pointer to a local that is gone. It must
        // be stopped here, before the next Frame runs at scale 1.
        probe->StopAllTasks();
        engine.Frame();
    }
}

// The result depends on the time built up since the last fixed step. It is 2 for an engine that
// starts at zero; later in a run the next frame may already hold a step.
TEST_F(FrameTaskTest, FixedStepWaitResumesAfterTheNextFixedStep) {
    // Frame 1 ends at 0.0167 s, before the first 0.02 s step; frame 2 runs it.
    EXPECT_EQ(FramesUntilResumed(engine, probe, WaitForFixedUpdate{}), 2);
}

// A rate below zero selects fixed steps, so the count matches WaitForFixedUpdate, while a zero
// rate waits one frame and a positive rate waits that many seconds.
TEST_F(FrameTaskTest, ANegativeRateWaitsForTheNextFixedStep) {
    EXPECT_EQ(FramesUntilResumed(engine, probe, WaitForRate{-1}), 2);
}

TEST_F(FrameTaskTest, FixedStepWaitsResumeOncePerStep) {
    int resumes = 0;
    // The counter is a parameter, which is copied into the coroutine frame. A capture would stay
    // in the lambda object, and the coroutine would depend on that object's lifetime.
    auto task = [](int* n) -> FrameTask {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++*n;
        }
    };
    probe->StartTask(task(&resumes));
    engine.RunFor(1.0);  // 50 fixed steps in one second
    // One step of tolerance, as rounding in the summed frame times decides whether the last step
    // still falls inside the second.
    EXPECT_NEAR(resumes, 50, 1);
}

TEST_F(FrameTaskTest, EndOfFrameComesAfterLateUpdateAndLayout) {
    std::vector<std::string> order;
    engine.AddLateHook([&] { order.push_back("layout"); });
    probe->onUpdate = [&](Probe*) { order.push_back("update"); };
    auto task = [](std::vector<std::string>* o) -> FrameTask {
        co_await WaitForEndOfFrame{};
        o->push_back("end");
        co_await NextFrame{};
        o->push_back("next");
    };
    engine.Frame();  // Start, so the probe updates from now on
    order.clear();
    probe->StartTask(task(&order));
    engine.Frame();
    // Started between frames: the end of the next frame, then the task phase of the one after.
    EXPECT_EQ(order, (std::vector<std::string>{"update", "layout", "end"}));
    // The expected trace puts "next" between "update" and "layout": the task phase follows Update
    // and precedes the late hooks.
    engine.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "layout", "end", "update", "next", "layout"}));
}

// An operation that the test completes by hand, so the frame in which it becomes done is exact.
struct ManualOp : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

// The await yields the same shared pointer it waited on, so got stays null while the task is
// suspended and equals op once it resumes. done is set between frames, and the very next frame
// resumes the task.
TEST_F(FrameTaskTest, AwaitingAnAsyncOperationResumesTheFrameAfterItIsDone) {
    auto op = std::make_shared<ManualOp>();
    std::shared_ptr<ManualOp> got;
    auto task = [](std::shared_ptr<ManualOp> o, std::shared_ptr<ManualOp>* out) -> FrameTask {
        *out = co_await o;
    };
    probe->StartTask(task(op, &got));
    engine.RunFrames(3);
    EXPECT_EQ(got, nullptr);
    op->done = true;
    engine.Frame();
    EXPECT_EQ(got, op);
}

// With waits 0 the body runs to its end without suspending, which lets a parent finish in a single
// step.
FrameTask Child(std::vector<std::string>* log, int waits) {
    log->push_back("child start");
    for (int i = 0; i < waits; ++i) co_await NextFrame{};
    log->push_back("child end");
}

FrameTask Parent(std::vector<std::string>* log, int waits) {
    log->push_back("parent start");
    co_await Child(log, waits);
    log->push_back("parent resumed at " + std::to_string(Time::frameCount));
}

// With no waits the whole chain runs inside StartTask, so the parent reports frame 0. With two
// waits StartTask logs two lines, the first frame only moves the child on, and in the second the
// child ends and the parent resumes, still in frame 2.
TEST_F(FrameTaskTest, NestedTaskRunsAtOnceAndParentResumesInTheFrameTheChildEnds) {
    std::vector<std::string> trace;
    probe->StartTask(Parent(&trace, 0));
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start", "child end", "parent resumed at 0"}));
    trace.clear();
    probe->StartTask(Parent(&trace, 2));
    EXPECT_EQ(trace.size(), 2u);
    engine.Frame();
    EXPECT_EQ(trace.size(), 2u);
    engine.Frame();
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start", "child end", "parent resumed at 2"}));
    EXPECT_EQ(probe->RunningTaskCount(), 0);
}

// The co_await makes this a coroutine even when the loop body does not run, so with waits 0 the
// exception arises in the task's first step, inside StartTask.
FrameTask Thrower(int waits) {
    for (int i = 0; i < waits; ++i) co_await NextFrame{};
    throw std::runtime_error("step failed");
}

FrameTask Catcher(bool* caught, int waits) {
    try {
        co_await Thrower(waits);
    } catch (const std::runtime_error&) {
        *caught = true;
    }
}

// An exception that leaves the outermost task is logged and ends that task without escaping from
// StartTask or Frame. One from a nested task is rethrown at the parent's co_await, where it can be
// caught, and then nothing is logged.
TEST_F(FrameTaskTest, ExceptionsEndTheTaskAreLoggedOrReachTheParent) {
    probe->StartTask(Thrower(0));
    EXPECT_TRUE(log.Contains("step failed", LogType::Exception));
    log.Clear();
    probe->StartTask(Thrower(1));
    EXPECT_EQ(probe->RunningTaskCount(), 1);
    engine.Frame();
    EXPECT_EQ(probe->RunningTaskCount(), 0);
    EXPECT_EQ(log.CountContaining("step failed"), 1);
    log.Clear();
    // 0 makes the child throw while the parent is still in its first step; 2 makes it throw from a
    // later frame, so the parent has to be resumed with the exception.
    for (int waits : {0, 2}) {
        bool caught = false;
        probe->StartTask(Catcher(&caught, waits));
        engine.RunFrames(3);
        EXPECT_TRUE(caught) << waits;
    }
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
    // The loop goes on.
    probe->onUpdate = nullptr;
    const int before = probe->updates;
    engine.RunFrames(2);
    EXPECT_EQ(probe->updates, before + 2);
}

// Counts before it waits, so after StartTask and n frames the counter reads n + 1.
FrameTask Ticker(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame{};
    }
}

TEST_F(FrameTaskTest, DeactivationEndsTasksForGoodAndReactivationDoesNotResume) {
    int ticks = 0;
    probe->StartTask(Ticker(&ticks));
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 3);
    // Ends the tasks inside the call: the count is 0 before another frame runs. The three ticks
    // are one from StartTask and two from the frames, and activating the owner again adds none.
    owner->SetActive(false);
    EXPECT_EQ(probe->RunningTaskCount(), 0);
    owner->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(ticks, 3);
}

// The enabled flag does not touch tasks, unlike the active flag: one tick at the start and two
// more in the frames while disabled.
TEST_F(FrameTaskTest, DisablingTheComponentKeepsItsTasks) {
    int ticks = 0;
    probe->StartTask(Ticker(&ticks));
    probe->SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(FrameTaskTest, StartingOnAnInactiveObjectIsRefused) {
    owner->SetActive(false);
    int ticks = 0;
    // Id 0 stands for a refused start. ticks stays 0, so calling Ticker only creates the task; its
    // body does not begin until a start is accepted.
    EXPECT_EQ(probe->StartTask(Ticker(&ticks)), 0u);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains("inactive", LogType::Error)) << log.Dump();
}

// Destroys the object that owns the running task. The coroutine frame has to survive until the
// step suspends, since the code after Destroy still uses it.
FrameTask DestroysOwner(Component* owner, int* after, int* later) {
    Destroy(owner->GetGameObject());
    ++*after;  // the step goes on to its next suspension point
    co_await NextFrame{};
    ++*later;
}

TEST_F(FrameTaskTest, DestroyingTheOwnerFromInsideItsStepIsSafe) {
    int after = 0, later = 0;
    int ticks = 0;
    probe->StartTask(Ticker(&ticks));
    probe->StartTask(DestroysOwner(probe, &after, &later));
    EXPECT_EQ(after, 1);
    engine.RunFrames(3);
    EXPECT_EQ(later, 0);
    // The other task of the same owner ends as well, with just the tick from its StartTask.
    EXPECT_EQ(ticks, 1);
}

// The child destroys the owner in the first frame and then suspends. Neither it nor the parent
// waiting on it may resume, and ADD_FAILURE reports either one that does.
TEST_F(FrameTaskTest, DestroyingTheOwnerEndsANestedChainInTheSameStep) {
    auto child = [](Component* o) -> FrameTask {
        co_await NextFrame{};
        Destroy(o->GetGameObject());
        co_await NextFrame{};
        ADD_FAILURE() << "child resumed after its owner was destroyed";
    };
    // Captures child by reference and reads it through the lambda object, so both lambdas must
    // live as long as the task can step. They are locals of the test, which covers the frames
    // below.
    auto parent = [&](Component* o) -> FrameTask {
        co_await child(o);
        ADD_FAILURE() << "parent resumed after its owner was destroyed";
    };
    ObjectRef<GameObject> ref(owner);
    probe->StartTask(parent(probe));
    engine.RunFrames(4);
    EXPECT_FALSE(ref);
}

TEST_F(FrameTaskTest, StopTaskEndsOneTaskAndItsChild) {
    int a = 0, b = 0;
    TaskId first = probe->StartTask(Ticker(&a));
    probe->StartTask(Ticker(&b));
    EXPECT_EQ(probe->RunningTaskCount(), 2);
    probe->StopTask(first);
    engine.RunFrames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    std::vector<std::string> trace;
    // Five waits would end within the eight frames. That the trace stays at two lines shows that
    // stopping the parent stopped the child it was waiting on too.
    TaskId parent = probe->StartTask(Parent(&trace, 5));
    probe->StopTask(parent);
    engine.RunFrames(8);
    EXPECT_EQ(trace, (std::vector<std::string>{"parent start", "child start"}));
    EXPECT_EQ(probe->RunningTaskCount(), 1);  // only the second ticker
}

// A predicate that throws counts as a failure of the task waiting on it: the step after the wait
// does not run and the exception is logged.
TEST_F(FrameTaskTest, AThrowingPredicateEndsTheTask) {
    int steps = 0;
    probe->StartTask(StepAround(WaitUntil{[]() -> bool { throw std::runtime_error("bad predicate"); }}, &steps));
    engine.RunFrames(2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(probe->RunningTaskCount(), 0);
    EXPECT_TRUE(log.Contains("bad predicate", LogType::Exception));
}

// ---- repeating tasks ----

// What the repeating steps below saw: the frame of each step and the state it was given.
struct StepLog {
    std::vector<int> frames;
    std::vector<double> states;
    float rate = 0;          // what each step returns
    int throwAt = -1;        // the step (0-based) that throws
    int destroyAt = -1;      // the step that destroys its owner
};
// A repeating step is a plain function with no captures, so its settings and results pass through
// this one object. It lives on between tests, which is why the fixture and the cases below assign
// a new StepLog.
StepLog& Steps() {
    static StepLog l;
    return l;
}

// n is the index of the present step, taken before it is recorded. Recording comes first, so a
// step that throws or destroys its owner still counts. state is a reference, so the added 1 is
// what the next step receives.
float RecordingStep(Component* owner, double& state) {
    StepLog& l = Steps();
    const int n = static_cast<int>(l.frames.size());
    l.frames.push_back(Time::frameCount);
    l.states.push_back(state);
    state += 1;
    if (n == l.throwAt) throw std::runtime_error("repeating step failed");
    if (n == l.destroyAt) Destroy(owner->GetGameObject());
    return l.rate;
}

// The loop a repeating task stands for: a step, then WaitForRate with the rate as it is then.
FrameTask RateLoop(std::vector<int>* frames, const float* rate) {
    for (;;) {
        frames->push_back(Time::frameCount);
        co_await WaitForRate{*rate};
    }
}

class RepeatingTaskTest : public FrameTaskTest {
protected:
    RepeatingTaskTest() { Steps() = StepLog{}; }
};

// Started side by side, a repeating task and the coroutine loop it stands for step in the same
// frames, whatever the rate (a frame, seconds, fixed steps, NaN) and when the rate changes.
TEST_F(RepeatingTaskTest, StepsInTheFramesOfTheCoroutineLoopItStandsFor) {
    struct Case {
        const char* name;
        float first, later;  // the rate, and the rate from the fourth step on
    };
    const Case cases[] = {
        {"every frame", 0, 0},          {"0.1 s", 0.1f, 0.1f},
        {"fixed steps", -1, -1},        {"NaN", std::nanf(""), std::nanf("")},
        {"0.05 s then fixed", 0.05f, -1}, {"fixed then every frame", -1, 0},
    };
    for (const Case& c : cases) {
        Steps() = StepLog{};
        Steps().rate = c.first;
        float loopRate = c.first;
        std::vector<int> loopFrames;
        GameObject* other = GameObject::Create("Other");
        Probe* loopOwner = other->AddComponent<Probe>("L");
        ASSERT_NE(probe->StartRepeating(&RecordingStep), 0u) << c.name;
        loopOwner->StartTask(RateLoop(&loopFrames, &loopRate));
        EXPECT_EQ(Steps().frames.size(), 1u) << c.name << ": the first step runs inside the call";
        for (int f = 0; f < 90; ++f) {
            // Each side switches after three steps of its own. The wait after the third step
            // already uses the first rate, so the later rate first applies to the wait after the
            // fourth, on both sides.
            if (Steps().frames.size() >= 3) Steps().rate = c.later;
            if (loopFrames.size() >= 3) loopRate = c.later;
            engine.Frame();
        }
        // Equal lists prove little if they are short; more than three steps means the change of
        // rate was reached.
        EXPECT_GT(Steps().frames.size(), 3u) << c.name;
        EXPECT_EQ(Steps().frames, loopFrames) << c.name;
        probe->StopAllTasks();
        Destroy(other);
        engine.Frame();
    }
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

// Each task keeps its own state; the count of running tasks and stopping them cover both kinds.
TEST_F(RepeatingTaskTest, EachTaskKeepsItsOwnStateAndStopsLikeAnyTask) {
    probe->StartRepeating(&RecordingStep, 10);
    const TaskId second = probe->StartRepeating(&RecordingStep, 20);
    engine.RunFrames(2);
    // The second argument is the starting state. Both tasks step in the order they were started,
    // once in the call and once per frame, so their values interleave.
    EXPECT_EQ(Steps().states, (std::vector<double>{10, 20, 11, 21, 12, 22}));
    EXPECT_EQ(probe->RunningTaskCount(), 2);
    probe->StopTask(second);
    engine.RunFrames(1);
    // Only the first task is left: its fourth step receives 10 + 3 = 13 and is the seventh entry
    // in the shared log.
    EXPECT_EQ(Steps().states.back(), 13);
    EXPECT_EQ(probe->RunningTaskCount(), 1);
    probe->StopAllTasks();
    engine.RunFrames(2);
    EXPECT_EQ(Steps().states.size(), 7u);
    EXPECT_EQ(probe->RunningTaskCount(), 0);
    EXPECT_EQ(probe->StartRepeating(nullptr), 0u);
    EXPECT_TRUE(log.Contains("no step function", LogType::Error));
}

// The rules of frame tasks hold: deactivation ends it for good, an inactive object refuses it,
// an exception is logged and ends it, an owner destroyed in its step sees no later step.
TEST_F(RepeatingTaskTest, EndsAsAFrameTaskEnds) {
    probe->StartRepeating(&RecordingStep);
    engine.RunFrames(1);
    owner->SetActive(false);
    owner->SetActive(true);
    engine.RunFrames(3);
    // One step in the call and one in the single frame; the three frames after reactivation add
    // none.
    EXPECT_EQ(Steps().frames.size(), 2u);
    owner->SetActive(false);
    EXPECT_EQ(probe->StartRepeating(&RecordingStep), 0u);
    EXPECT_TRUE(log.Contains("inactive", LogType::Error));
    owner->SetActive(true);

    Steps() = StepLog{};
    // Step 0 runs in the call and step 1 throws in the first frame, so the two frames left would
    // show a third step if the task had lived on.
    Steps().throwAt = 1;
    probe->StartRepeating(&RecordingStep);
    engine.RunFrames(3);
    EXPECT_EQ(Steps().frames.size(), 2u);
    EXPECT_EQ(log.CountContaining("repeating step failed"), 1) << log.Dump();
    EXPECT_EQ(probe->RunningTaskCount(), 0);

    Steps() = StepLog{};
    Steps().destroyAt = 1;
    Steps().rate = -1;  // waits on fixed steps: the walk over fixed waits must skip it too
    ObjectRef<GameObject> gone(owner);
    probe->StartRepeating(&RecordingStep);
    // Half a second holds about 25 fixed steps, far more than the two steps expected.
    engine.RunFor(0.5);
    EXPECT_EQ(Steps().frames.size(), 2u);
    EXPECT_FALSE(gone.Get());
}

}  // namespace
