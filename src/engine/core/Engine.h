#pragma once
// Engine: owns the frame loop, the clock, the scenes and every scene object.
//
// One Engine exists at a time (Engine::Current()). Frame() runs, in order:
//   posted work (Post) and pending log deliveries -> BeforeInput hooks (injected input
//   takes effect this frame) -> input state advances -> Input hooks ->
//   zero or more fixed steps (FixedUpdate, then fixed-step waits) -> Start, then Update ->
//   BeforeTasks hooks -> frame tasks (seconds, next frame, predicates, async operations) ->
//   LateUpdate -> Layout hooks -> end-of-frame waits -> EndOfFrame hooks ->
//   delayed destroys that are due -> frees of everything destroyed.
// Exceptions escaping a hook, a callback, a task step or a message handler are logged at
// exception level and the loop goes on.
//
// The clock is an input: with virtualClock every frame lasts exactly frameTime seconds and
// blocking calls do not advance time (tests); otherwise frames measure steady_clock and the
// Run* helpers pace frames to frameTime. With virtualClock and waitForIo, a frame that starts
// while network I/O is in flight and has not progressed since the previous frame waits for it,
// up to frameTime of real time after the previous frame began (IoActivity), so game time
// never outruns a transfer; with no I/O in flight frames still run as fast as they can.
//
// Making an Engine seeds the random source (EngineOptions::randomSeed).
// Destruction destroys every remaining object (with callbacks) and frees everything, so
// Object::LiveCount() returns to its value before the Engine was made.
// Threading: everything on the main thread except Post.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

class Lifecycle;
class TaskScheduler;
class SceneManager;

struct EngineOptions {
    bool virtualClock = true;
    double frameTime = 1.0 / 60;     // frame length (virtual) or pacing target (real)
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3;  // real-clock frames longer than this are clamped
    bool waitForIo = false;             // virtual clock: frames wait for network I/O in flight
    // The seed of the engine's random source (Random); unset: Random::kDefaultSeed under the
    // virtual clock, so a run repeats, and the system's entropy on the real clock.
    std::optional<std::uint32_t> randomSeed;
};

enum class FramePhase { BeforeInput, Input, BeforeTasks, Layout, EndOfFrame };

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or null.
    static Engine* Current();

    void Frame();
    void RunFrames(int count);
    // Frames until `seconds` of unscaled time have passed.
    void RunFor(double seconds);
    // Frames until pred() is true (checked before each frame) or limitSeconds of unscaled
    // time passed; returns whether it became true.
    bool RunUntil(const std::function<bool()>& pred, double limitSeconds);

    // Queues work for the start of the next frame. Any thread.
    void Post(std::function<void()> work);

    // Plugs work into a phase of every frame; hooks run in the order added.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    int AddLateHook(std::function<void()> hook) { return AddFrameHook(FramePhase::Layout, std::move(hook)); }
    void RemoveFrameHook(int id);

    void RequestQuit() { _quit = true; }
    bool IsQuitRequested() const { return _quit; }
    // Notify active, enabled components (OnApplicationFocus / OnApplicationPause).
    void SetFocus(bool hasFocus);
    bool HasFocus() const { return _focus; }
    void SetPause(bool paused);
    bool IsPaused() const { return _paused; }

    const EngineOptions& Options() const { return _options; }
    bool IsVirtualClock() const { return _options.virtualClock; }
    // True between the start and the end of Frame().
    bool InFrame() const { return _inFrame; }

    SceneManager& Scenes();
    Lifecycle& GetLifecycle();
    TaskScheduler& Tasks();

private:
    struct Impl;
    void _RunHooks(FramePhase phase);
    void _WaitForIo();
    void _AdvanceClock();
    void _FixedSteps();
    void _DrainPosted();
    void _Teardown();

    EngineOptions _options;
    std::unique_ptr<Impl> _impl;
    bool _quit = false;
    bool _focus = true;
    bool _paused = false;
    bool _inFrame = false;
};

}  // namespace engine
