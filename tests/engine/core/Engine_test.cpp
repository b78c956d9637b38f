/*
 * Checks the main loop: the order of phases in a frame, the virtual clock, fixed steps, posted
 * work, input, focus and teardown. The fixture owns one Engine, and tests drive it by hand with
 * Frame, RunFrames, RunFor or RunUntil, so time moves by 1/60 s per frame regardless of the wall
 * clock. Many tests run a first frame and clear what was recorded, because Start and the first
 * step of each task happen there. The teardown test builds its own Engine in an inner block so
 * that it can look at what is left afterwards.
 */
#include "engine/core/Engine.h"

#include <stdexcept>
#include <thread>
#include <utility>

#include "CoreTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;
using coretest::Probe;
using Strings = std::vector<std::string>;

namespace {

using EngineTest = coretest::CoreTest;

TEST_F(EngineTest, OnlyOneEngineAtATime) {
    EXPECT_EQ(Engine::Current(), &engine);
    // The constructor throws, and the failed attempt must not replace the current engine.
    EXPECT_THROW(Engine second, std::logic_error);
    EXPECT_EQ(Engine::Current(), &engine);
}

TEST_F(EngineTest, FramePhasesRunInOrder) {
    Strings order;
    auto note = [&](const char* what) { return [&order, what] { order.push_back(what); }; };
    // The hooks are added out of phase order, so the expected result can come only from the
    // phases.
    engine.AddFrameHook(FramePhase::EndOfFrame, note("end hook"));
    engine.AddFrameHook(FramePhase::Layout, note("layout"));
    engine.AddFrameHook(FramePhase::Input, note("input"));
    engine.AddFrameHook(FramePhase::BeforeInput, note("before input"));
    engine.AddFrameHook(FramePhase::BeforeTasks, note("before tasks"));
    GameObject* g = GameObject::Create("A");
    auto* p = g->AddComponent<Probe>("A", true);
    // The list comes in as a parameter because a coroutine copies its parameters into its own
    // frame, while captures would stay in the lambda object.
    auto task = [](Strings* o) -> FrameTask {
        for (;;) {
            co_await NextFrame{};
            o->push_back("task");
        }
    };
    auto eof = [](Strings* o) -> FrameTask {
        for (;;) {
            co_await WaitForEndOfFrame{};
            o->push_back("end of frame");
        }
    };
    p->StartTask(task(&order));
    p->StartTask(eof(&order));
    engine.Post([&] { order.push_back("posted"); });
    engine.RunFrames(2);  // the second frame has a fixed step
    Strings journal = Take();
    order.clear();
    coretest::Journal().clear();
    // This probe also journals its per-frame hooks, so its update shows up in both lists.
    p->onUpdate = [&](Probe*) { order.push_back("update"); };
    engine.Post([&] { order.push_back("posted"); });
    // Fixed steps come 50 times a second, every 0.02 s. This third frame goes from 0.033 to 0.05 s
    // and crosses 0.04, so it holds exactly one.
    engine.Frame();
    EXPECT_EQ(order, (Strings{"posted", "before input", "input", "update", "before tasks", "task", "layout", "end of frame", "end hook"}));
    EXPECT_EQ(Take(), (Strings{"A:FixedUpdate", "A:Update", "A:LateUpdate"}));
}

// Late updates come after every Update and frame task of the frame (a script's throttled
// Update is a frame task, and what it changes is in place for the late update) and before
// the layout; a component enabled during the late updates gets its first one next frame.
class LateNote : public Component {
public:
    Strings* order = nullptr;
    std::function<void()> once;
    const char* TypeName() const override { return "LateNote"; }

protected:
    void LateUpdate() override {
        order->push_back(GetGameObject()->name + " late");
        // The callback is emptied before it is called, so it runs once even though LateUpdate
        // comes every frame.
        if (auto f = std::exchange(once, nullptr)) f();
    }
};

TEST_F(EngineTest, LateUpdatesFollowTasksAndPrecedeLayout) {
    Strings order;
    engine.AddFrameHook(FramePhase::Layout, [&] { order.push_back("layout"); });
    auto* list = GameObject::Create("List")->AddComponent<LateNote>();
    list->order = &order;
    auto* p = GameObject::Create("Script")->AddComponent<Probe>("S", false);
    auto task = [](Strings* o) -> FrameTask {
        for (;;) {
            co_await NextFrame{};
            o->push_back("task");
        }
    };
    p->StartTask(task(&order));
    engine.Frame();
    order.clear();
    GameObject* cell = GameObject::Create("Cell");
    // The cell must be inactive before it gets its component, so that the component is first
    // enabled from within the late updates.
    cell->SetActive(false);
    cell->AddComponent<LateNote>()->order = &order;
    list->once = [cell] { cell->SetActive(true); };
    engine.Frame();
    EXPECT_EQ(order, (Strings{"task", "List late", "layout"}));
    order.clear();
    engine.Frame();
    EXPECT_EQ(order, (Strings{"task", "List late", "Cell late", "layout"}));
}

TEST_F(EngineTest, VirtualClockAdvancesByFrameAndHonoursTimeScale) {
    engine.RunFrames(60);
    EXPECT_EQ(Time::frameCount, 60);
    EXPECT_NEAR(Time::time, 1.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime, 1.0, 1e-9);
    EXPECT_NEAR(Time::deltaTime, 1.0 / 60, 1e-6);
    EXPECT_TRUE(Time::SetTimeScale(0.5f));
    // RunFor counts unscaled time: one second at scale 0.5 adds 1.0 to unscaledTime but only 0.5
    // to time.
    engine.RunFor(1.0);
    EXPECT_NEAR(Time::time, 1.5, 1e-6);
    EXPECT_NEAR(Time::unscaledTime, 2.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup, 2.0, 1e-6);
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        EXPECT_FALSE(Time::SetTimeScale(bad));
    EXPECT_EQ(Time::GetTimeScale(), 0.5f);
    // One error for each refused value, while the scale stays at 0.5.
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    auto* p = GameObject::Create("A")->AddComponent<Probe>("A");
    engine.Frame();  // Start
    // Steps taken in the first frame are left out of the counts.
    const int start = p->fixedUpdates;
    engine.RunFor(1.0);
    // The count can be off by one, depending on where the frame boundaries fall between fixed
    // steps.
    EXPECT_NEAR(p->fixedUpdates - start, 50, 1);
    Time::SetTimeScale(0);
    const int paused = p->fixedUpdates;
    // At scale 0 no scaled time passes, so no fixed step comes due.
    engine.RunFor(1.0);
    EXPECT_EQ(p->fixedUpdates, paused);
    Time::SetTimeScale(2);
    engine.RunFor(1.0);
    EXPECT_NEAR(p->fixedUpdates - paused, 100, 1);
}

TEST_F(EngineTest, RunUntilReportsWhetherThePredicateBecameTrue) {
    EXPECT_TRUE(engine.RunUntil([] { return Time::frameCount >= 10; }, 5.0));
    EXPECT_EQ(Time::frameCount, 10);
    EXPECT_FALSE(engine.RunUntil([] { return false; }, 0.5));
    // The ten frames of the first call plus the 0.5 s limit of the second give about 0.667 s. The
    // limit is noticed only at a frame boundary, hence the tolerance of one frame.
    EXPECT_NEAR(Time::unscaledTime, 10.0 / 60 + 0.5, 1.0 / 60);
}

TEST_F(EngineTest, PostIsSafeFromOtherThreads) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) engine.Post([&] { ran.fetch_add(1); });
        });
    for (auto& t : threads) t.join();
    // Post only queues. Even with all threads finished, nothing has run until the next frame,
    // which then runs all 4 * 100 entries.
    EXPECT_EQ(ran.load(), 0);
    engine.Frame();
    EXPECT_EQ(ran.load(), 400);
}

TEST_F(EngineTest, ExceptionsFromHooksAndPostedWorkAreLoggedAndTheLoopGoesOn) {
    int after = 0;
    int hook = engine.AddFrameHook(FramePhase::Layout, [] { throw std::runtime_error("layout broke"); });
    engine.AddFrameHook(FramePhase::Layout, [&] { ++after; });
    engine.Post([] { throw std::runtime_error("posted broke"); });
    engine.RunFrames(2);
    // The second hook runs in both frames although the one before it throws each time.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(log.CountContaining("layout broke"), 2);
    // Posted work is dropped after its one run, even when it throws.
    EXPECT_EQ(log.CountContaining("posted broke"), 1);
    // AddFrameHook returned this id, and removing it leaves the other hook of the same phase in
    // place.
    engine.RemoveFrameHook(hook);
    engine.Frame();
    EXPECT_EQ(log.CountContaining("layout broke"), 2);
    EXPECT_EQ(after, 3);
}

TEST_F(EngineTest, FocusAndPauseReachActiveEnabledComponents) {
    auto* a = GameObject::Create("A")->AddComponent<Probe>("A");
    auto* b = GameObject::Create("B")->AddComponent<Probe>("B");
    GameObject::Create("C")->AddComponent<Probe>("C")->GetGameObject()->SetActive(false);
    b->SetEnabled(false);
    // Drops the waking and disabling entries, so that only focus and pause remain.
    Take();
    engine.SetFocus(false);
    engine.SetPause(true);
    // Both calls reach components at once, without a frame. B is disabled and C sits on an
    // inactive object, so neither hears of them.
    EXPECT_EQ(Take(), (Strings{"A:Focus0", "A:Pause1"}));
    EXPECT_FALSE(engine.HasFocus());
    EXPECT_TRUE(engine.IsPaused());
    EXPECT_TRUE(a->IsActiveAndEnabled());
    engine.RequestQuit();
    EXPECT_TRUE(engine.IsQuitRequested());
}

TEST_F(EngineTest, InputAdvancesInTheInputPhase) {
    bool seenInUpdate = false;
    auto* p = GameObject::Create("A")->AddComponent<Probe>("A");
    p->onUpdate = [&](Probe*) { seenInUpdate = seenInUpdate || Input::GetKeyDown(KeyCode::Escape); };
    engine.Frame();
    Input::InjectKey(KeyCode::Escape, true);
    // An injected key stays invisible until the input phase of the next frame, which comes before
    // Update, so scripts see the press in that same frame.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    engine.Frame();
    EXPECT_TRUE(seenInUpdate);
}

// Creates a new object while its own is being destroyed, so the engine's teardown has to go on
// until these are gone too.
class Spawner : public Component {
public:
    const char* TypeName() const override { return "Spawner"; }

protected:
    void OnDestroy() override {
        // Teardown must cope with callbacks that create objects.
        GameObject::Create("Orphan")->AddComponent<Probe>("Orphan");
    }
};

TEST(EngineTeardownTest, DestroysEverythingAndLiveCountReturnsToItsStart) {
    gh::test::LogCapture log;
    const std::size_t before = Object::LiveCount();
    coretest::Journal().clear();
    {
        Engine engine;
        GameObject* kept = GameObject::Create("Kept");
        kept->AddComponent<Probe>("Kept");
        // An object kept across scenes must still go when the engine does.
        DontDestroyOnLoad(kept);
        GameObject* root = GameObject::Create("Root");
        GameObject::Create("Child")->GetTransform()->SetParent(root->GetTransform());
        root->AddComponent<Spawner>();
        // The probe on a detached object never wakes, so no OnDestroy is expected for it below,
        // yet its memory must be released.
        GameObject::CreateDetached("Proto")->AddComponent<Probe>("Proto");
        Destroy(GameObject::Create("Pending"));
        auto loop = [](int* n) -> FrameTask {
            for (;;) {
                ++*n;
                co_await NextFrame{};
            }
        };
        int n = 0;
        // The task never ends, so teardown meets it suspended and has to discard it.
        root->GetComponent<Spawner>()->StartTask(loop(&n));
        engine.RunFrames(3);
        EXPECT_GT(Object::LiveCount(), before);
    }
    // The engine is gone here, and the count must be back at its start, including the object made
    // during teardown.
    EXPECT_EQ(Object::LiveCount(), before);
    const Strings j = coretest::Journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "Kept:OnDestroy"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "Orphan:OnDestroy"), j.end());
    EXPECT_EQ(std::find(j.begin(), j.end(), "Proto:OnDestroy"), j.end());
    EXPECT_EQ(Engine::Current(), nullptr);
    coretest::Journal().clear();
}

}  // namespace
