/*
 * Drives the game loop: each Frame advances the clock, then runs posted work, scene loads, hooks,
 * fixed steps, component callbacks and tasks in a set order, and last frees what was destroyed.
 * Impl holds the scheduler, lifecycle and scenes together with the hook list, the posted queue and
 * the clock totals. Callbacks see the clock through the static Time fields, which are rewritten
 * every frame and temporarily during fixed steps. Work from other threads enters through the
 * mutex-guarded queue and runs on the thread that calls Frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Input.h"
#include "engine/core/IoActivity.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
std::atomic<Engine*> gCurrent{nullptr};
using Clock = std::chrono::steady_clock;
}  // namespace

struct Engine::Impl {
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    // Declaration order = destruction order in reverse: objects go before the scheduler.
    TaskScheduler tasks;
    Lifecycle lifecycle;
    SceneManager scenes;

    std::vector<Hook> hooks;
    int nextHook = 1;

    std::mutex postMutex;
    std::vector<std::function<void()>> posted;  // guarded by postMutex
    // Lets a frame with nothing posted skip the mutex.
    std::atomic<bool> hasPosted{false};

    Clock::time_point start = Clock::now();
    Clock::time_point lastFrame = start;
    Clock::time_point frameBegan = start;  // real time the previous frame began (I/O waits)
    std::uint64_t ioEpoch = IoActivity::Epoch();  // when the previous frame began
    double time = 0, unscaledTime = 0, fixedTime = 0;
};

Engine::Engine(EngineOptions options) : _options(options) {
    Engine* expected = nullptr;
    // Claims the single slot before touching any shared state. If another Engine holds it, the
    // throw leaves that one registered, because the destructor does not run for an object whose
    // constructor threw.
    if (!gCurrent.compare_exchange_strong(expected, this))
        throw std::logic_error("Engine: only one Engine may exist at a time");
    // The negated comparison also catches NaN, which a plain test for <= 0 would let through.
    if (!(_options.frameTime > 0)) _options.frameTime = 1.0 / 60;
    if (!(_options.fixedDeltaTime > 0)) _options.fixedDeltaTime = 0.02;
    Log::SetMainThread();
    Time::Reset(static_cast<float>(_options.fixedDeltaTime));
    Input::Reset();
    const std::uint32_t seed = _options.virtualClock ? Random::kDefaultSeed : std::random_device{}();
    Random::InitState(_options.randomSeed.value_or(seed));
    try {
        _impl = std::make_unique<Impl>();
    } catch (...) {
        // The destructor will not run after this throw, so the slot is given back here; otherwise
        // no Engine could be made again.
        gCurrent = nullptr;
        throw;
    }
}

Engine::~Engine() {
    // Runs while Current() still returns this engine, so callbacks fired during teardown can reach
    // it.
    _Teardown();
    gCurrent = nullptr;  // destructors below must not reach back into a half-gone engine
    _impl.reset();
}

void Engine::_Teardown() {
    // Scene objects with callbacks (which may start more work), then prototypes, then frees.
    _impl->scenes.DestroyEverything();
    _impl->lifecycle.DropDetached();
    _impl->tasks.Clear();
    _impl->lifecycle.FreePending();
    _impl->scenes.FreeUnloaded();
    std::lock_guard<std::mutex> lock(_impl->postMutex);
    // Work posted by teardown callbacks is dropped without being run.
    _impl->posted.clear();
}

Engine* Engine::Current() { return gCurrent.load(std::memory_order_relaxed); }

SceneManager& Engine::Scenes() { return _impl->scenes; }
Lifecycle& Engine::GetLifecycle() { return _impl->lifecycle; }
TaskScheduler& Engine::Tasks() { return _impl->tasks; }

void Engine::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(_impl->postMutex);
    _impl->posted.push_back(std::move(work));
    _impl->hasPosted.store(true, std::memory_order_release);
}

void Engine::_DrainPosted() {
    if (!_impl->hasPosted.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_impl->postMutex);
        work.swap(_impl->posted);
        // Cleared under the lock that Post holds when setting it, so work posted after the swap
        // raises the flag again and is not missed.
        _impl->hasPosted.store(false, std::memory_order_relaxed);
    }
    // Runs outside the lock, so work may itself call Post without deadlocking; what it posts waits
    // for the next frame.
    for (auto& w : work) Guarded(w);
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    _impl->hooks.push_back({_impl->nextHook, phase, std::move(hook)});
    return _impl->nextHook++;
}

void Engine::RemoveFrameHook(int id) {
    for (auto& h : _impl->hooks)
        if (h.id == id) h.fn = nullptr;  // dropped after the walk in progress, if any
}

void Engine::_RunHooks(FramePhase phase) {
    auto& hooks = _impl->hooks;
    // Indexes and rereads size() on each pass because a hook may grow the vector and move its
    // storage. A hook added for the phase being run is still reached in this walk.
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (hooks[i].phase != phase || !hooks[i].fn) continue;
        std::function<void()> fn = hooks[i].fn;  // a hook may add or remove hooks
        Guarded(fn);
    }
}

void Engine::_WaitForIo() {
    Impl& m = *_impl;
    // The deadline counts from the start of the previous frame, so time already spent since then
    // shortens the wait.
    if (_options.virtualClock && _options.waitForIo)
        IoActivity::WaitForProgress(m.ioEpoch, m.frameBegan + std::chrono::duration_cast<Clock::duration>(
                                                                 std::chrono::duration<double>(_options.frameTime)));
    // Both marks are taken after the wait, so the next frame measures from the moment this one
    // really starts.
    m.frameBegan = Clock::now();
    m.ioEpoch = IoActivity::Epoch();
}

void Engine::_AdvanceClock() {
    Impl& m = *_impl;
    double dt = _options.frameTime;
    const Clock::time_point now = Clock::now();
    if (!_options.virtualClock) {
        // Time beyond the maximum is lost to the game clock: with the default, a 2 s stall
        // advances it by 1/3 s, while realtimeSinceStartup still counts the full 2 s.
        dt = std::min(std::chrono::duration<double>(now - m.lastFrame).count(), _options.maximumDeltaTime);
        m.lastFrame = now;
    }
    const double scaled = dt * Time::GetTimeScale();
    m.unscaledTime += dt;
    m.time += scaled;
    Time::frameCount += 1;
    Time::unscaledDeltaTime = static_cast<float>(dt);
    Time::unscaledTime = m.unscaledTime;
    Time::deltaTime = static_cast<float>(scaled);
    Time::time = m.time;
    Time::realtimeSinceStartup =
        _options.virtualClock ? m.unscaledTime : std::chrono::duration<double>(now - m.start).count();
}

// Catches fixed time up with game time. During the steps Time::time and Time::deltaTime hold the
// step's values, and the frame's own are put back afterwards. Example with a 0.02 step at 60
// frames per second: game time 0.0167 runs no step, 0.0333 runs one, and 0.05 runs another,
// leaving fixedTime at 0.04.
void Engine::_FixedSteps() {
    Impl& m = *_impl;
    const float frameDelta = Time::deltaTime;
    const double frameTimeValue = Time::time;
    double step = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : _options.fixedDeltaTime;
    // With the defaults, 0.333 / 0.02 is about 16.7, so at most 17 steps run in a frame.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(_options.maximumDeltaTime / step)));
    int steps = 0;
    // The small tolerance absorbs rounding in the summed times, so a step due exactly now is not
    // put off by a frame.
    while (m.fixedTime + step <= m.time + 1e-9) {
        if (++steps > maxSteps) {  // far behind (a long stall): drop the backlog
            m.fixedTime = m.time;
            break;
        }
        m.fixedTime += step;
        Time::fixedTime = m.fixedTime;
        Time::time = m.fixedTime;
        Time::deltaTime = static_cast<float>(step);
        m.tasks.BeginFixedStep();
        m.lifecycle.RunFixedUpdates();
        m.tasks.ResumeFixedWaits();
        // Read again because a callback may have changed Time::fixedDeltaTime; a value of 0 or
        // less falls back to the option.
        step = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : _options.fixedDeltaTime;
    }
    Time::time = frameTimeValue;
    Time::deltaTime = frameDelta;
}

void Engine::Frame() {
    if (_inFrame) {
        Log::Error("Engine::Frame called from inside a frame; ignored.");
        return;
    }
    Impl& m = *_impl;
    _inFrame = true;
    _WaitForIo();
    _AdvanceClock();
    m.tasks.BeginFrame();
    _DrainPosted();
    Log::DeliverPending();
    m.scenes.RunPendingLoads();
    _RunHooks(FramePhase::BeforeInput);
    Input::Advance();
    _RunHooks(FramePhase::Input);
    _FixedSteps();
    m.lifecycle.RunStarts();
    m.lifecycle.RunUpdates();
    _RunHooks(FramePhase::BeforeTasks);
    m.tasks.ResumeFrameWaits();
    m.lifecycle.RunLateUpdates();
    _RunHooks(FramePhase::Layout);
    m.tasks.ResumeEndOfFrame();
    _RunHooks(FramePhase::EndOfFrame);
    // Delayed destroys come before the frees, so objects that fall due now are released in this
    // same frame.
    m.lifecycle.RunDelayedDestroys();
    m.lifecycle.FreePending();
    m.scenes.FreeUnloaded();
    m.tasks.Compact();
    auto& hooks = m.hooks;
    // Entries are erased only here, when no hook walk is under way; erasing inside one would shift
    // the indices it uses.
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const Impl::Hook& h) { return !h.fn; }), hooks.end());
    _inFrame = false;
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        const Clock::time_point begin = Clock::now();
        Frame();
        // Sleeps until a point counted from the frame's beginning, so its own work is included: 5
        // ms of work at 60 frames per second leaves about 11.7 ms of sleep, and an overlong frame
        // does not sleep.
        if (!_options.virtualClock)
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(_options.frameTime)));
    }
}

void Engine::RunFor(double seconds) {
    if (_options.virtualClock) {
        // Rounds up to whole frames. The subtraction stops a quotient a hair above 6 (0.1 s at
        // 1/60) from becoming 7 frames.
        RunFrames(static_cast<int>(std::ceil(seconds / _options.frameTime - 1e-9)));
        return;
    }
    // Frame lengths vary on the real clock, so this watches the accumulated time instead of
    // counting frames. Clamped frames add less than they took, so the call can last longer than
    // the seconds asked for.
    const double end = _impl->unscaledTime + seconds;
    while (_impl->unscaledTime + 1e-9 < end) RunFrames(1);
}

bool Engine::RunUntil(const std::function<bool()>& pred, double limitSeconds) {
    const double end = _impl->unscaledTime + limitSeconds;
    for (;;) {
        if (pred()) return true;
        // Tested after the predicate, so the state left by the last frame is still checked; a
        // limit of 0 checks once and runs no frame.
        if (_impl->unscaledTime + 1e-9 >= end) return false;
        RunFrames(1);
    }
}

namespace {

// Active, enabled components of every loaded scene, in scene and hierarchy order.
std::vector<ObjectRef<Component>> RunningComponents(SceneManager& scenes) {
    std::vector<ObjectRef<Component>> out;
    for (Scene* s : scenes.AllScenes())
        for (GameObject* root : s->GetRootGameObjects())
            for (GameObject* g : root->CollectHierarchy(false))
                for (Component* c : g->Components())
                    if (c->IsActiveAndEnabled()) out.emplace_back(c);
    return out;
}

}  // namespace

void Engine::SetFocus(bool hasFocus) {
    // Stored before the callbacks, so HasFocus() already gives the new value inside them. Setting
    // the same value again notifies again.
    _focus = hasFocus;
    for (auto& ref : RunningComponents(_impl->scenes))
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) Guarded([&] { c->OnApplicationFocus(hasFocus); });
}

void Engine::SetPause(bool paused) {
    _paused = paused;
    // The list is a snapshot taken before the first callback. An earlier callback may destroy or
    // disable a later component, so each one is resolved and tested again just before its call.
    for (auto& ref : RunningComponents(_impl->scenes))
        if (Component* c = ref.Get(); c && c->IsActiveAndEnabled()) Guarded([&] { c->OnApplicationPause(paused); });
}

}  // namespace engine
