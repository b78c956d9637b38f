#pragma once
// FrameTask: a C++20 coroutine that runs one step per frame on behalf of a component.
//
// A task is started with Component::StartTask, which takes ownership and runs the first step
// inside the call. Between steps the task waits on one of the awaitables below; the frame loop
// resumes it when the wait is over. The task belongs to its component: deactivating the
// component's object or destroying either ends the task for good (re-activation does not resume
// it). Destroying the owner from inside a step is safe: the step runs to its next suspension
// point and no later step runs. An exception escaping a step is logged and ends the task.
//
// Nested tasks: `co_await Child()` runs the child's first step at once; the parent resumes in
// the same frame, right after the child's final step (at once when the child ends within its
// first step). An exception escaping the child is rethrown from the parent's co_await.
//
// Threading: main thread only.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
using TaskId = std::uint64_t;

// What a suspended task waits for.
enum class WaitKind : std::uint8_t {
    None, Seconds, RealSeconds, NextFrame, FixedStep, EndOfFrame, Predicate, Operation, Child, Ready
};

// What a Predicate or an Operation wait checks. Out of line: the promise of every task holds a
// wait, and thousands of tasks wait on a time or a frame, which a small coroutine frame serves
// best (a frame step touches fewer cache lines).
struct TaskCondition {
    std::function<bool()> predicate;            // kind Predicate
    std::shared_ptr<AsyncOperation> operation;  // kind Operation
};

// The fields every wait uses come first; the condition is set only by waits of those kinds, so
// the scheduler looks at it only then.
struct TaskWait {
    WaitKind kind = WaitKind::None;
    int frame = 0;               // frame count when the wait began
    std::uint64_t fixedStep = 0; // fixed-step count when the wait began
    double until = 0;            // target time for Seconds / RealSeconds
    TaskId child = 0;
    std::unique_ptr<TaskCondition> condition;  // kinds Predicate and Operation
};


// Seconds of scaled game time; 0 or less waits one frame. Time scale 0 waits until it changes.
struct WaitForSeconds { float seconds; };
// Seconds of unscaled time.
struct WaitForSecondsRealtime { float seconds; };
// Resumes in the next frame, after Update.
struct NextFrame {};
// Resumes right after the next fixed step's FixedUpdate calls.
struct WaitForFixedUpdate {};
// A per-frame rate: `seconds` as WaitForSeconds, or, when negative, WaitForFixedUpdate. One wait
// for a loop whose rate may be either, so that its coroutine frame holds one awaiter, not two.
struct WaitForRate { float seconds; };
// Resumes at the end of the current frame (after layout), or the next one when that has passed.
struct WaitForEndOfFrame {};
// Checked once per frame, from the next frame on, after Update; resumes when it returns true.
struct WaitUntil { std::function<bool()> predicate; };

// A task whose every step is one plain call, for the loops that do nothing but call and wait
// (thousands of components each calling its update at a rate): no coroutine frame to resume.
// The step runs at once when started, then whenever its wait is over; it returns the wait
// before its next step as WaitForRate's seconds. `state` is the task's own value (what a
// coroutine would keep in a local), set when it starts. An exception escaping a step is logged
// and ends the task, as with a FrameTask.
using RepeatingStep = float (*)(Component* owner, double& state);

class [[nodiscard]] FrameTask {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    FrameTask(FrameTask&& o) noexcept : _h(o._h) { o._h = nullptr; }
    FrameTask& operator=(FrameTask&& o) noexcept;
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask();

    bool IsValid() const { return static_cast<bool>(_h); }
    // Hands the coroutine to the scheduler.
    Handle Release() { Handle h = _h; _h = nullptr; return h; }

private:
    explicit FrameTask(Handle h) : _h(h) {}
    Handle _h;
};

// Awaiters; co_await builds them from the wait structs above.
struct TaskAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
// The waits that need no more than a kind, a frame, a step and a time: written straight into
// the promise, so a wait of thousands of tasks a frame moves no function or shared pointer.
struct SimpleWaitAwaiter : TaskAwaiterBase {
    WaitKind kind;
    int frame;
    std::uint64_t fixedStep;
    double until;
    void await_suspend(FrameTask::Handle h);  // below: inline, as thousands of tasks wait each frame
    // Writes the wait into `w` (the scheduler cleared its condition before the step).
    void WriteTo(TaskWait& w) const {
        w.kind = kind;
        w.frame = frame;
        w.fixedStep = fixedStep;
        w.until = until;
    }
};
// The waits WaitForSeconds, WaitForFixedUpdate and WaitForRate stand for, begun now (for the
// coroutines' co_await and for repeating tasks alike).
inline SimpleWaitAwaiter SecondsWait(float seconds) {
    return {{}, WaitKind::Seconds, Time::frameCount, 0, Time::time + (seconds > 0 ? seconds : 0)};
}
SimpleWaitAwaiter FixedStepWait();
inline SimpleWaitAwaiter RateWait(float seconds) { return seconds < 0 ? FixedStepWait() : SecondsWait(seconds); }
struct PredicateAwaiter : TaskAwaiterBase {
    TaskWait wait;
    void await_suspend(FrameTask::Handle h);
};
template <class T>
struct OperationAwaiter {
    std::shared_ptr<T> op;
    bool await_ready() const noexcept { return false; }
    void await_suspend(FrameTask::Handle h);
    std::shared_ptr<T> await_resume() { return std::move(op); }
};
struct ChildAwaiter {
    FrameTask child;
    FrameTask::Handle parent;
    bool await_ready() const noexcept { return !child.IsValid(); }
    bool await_suspend(FrameTask::Handle h);  // false: the child already ended, go on at once
    void await_resume();
};

struct FrameTask::promise_type {
    TaskWait wait;
    TaskId id = 0;
    std::exception_ptr exception;       // escaped the body
    std::exception_ptr childException;  // escaped a nested child, rethrown by co_await

    FrameTask get_return_object() { return FrameTask(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    SimpleWaitAwaiter await_transform(WaitForSeconds w) { return SecondsWait(w.seconds); }
    SimpleWaitAwaiter await_transform(WaitForSecondsRealtime w) {
        return {{}, WaitKind::RealSeconds, Time::frameCount, 0, Time::unscaledTime + (w.seconds > 0 ? w.seconds : 0)};
    }
    SimpleWaitAwaiter await_transform(NextFrame) { return {{}, WaitKind::NextFrame, Time::frameCount, 0, 0}; }
    SimpleWaitAwaiter await_transform(WaitForFixedUpdate) { return FixedStepWait(); }
    SimpleWaitAwaiter await_transform(WaitForRate w) { return RateWait(w.seconds); }
    SimpleWaitAwaiter await_transform(WaitForEndOfFrame);
    PredicateAwaiter await_transform(WaitUntil w);
    ChildAwaiter await_transform(FrameTask&& child) { return ChildAwaiter{std::move(child), {}}; }
    template <class T>
        requires std::derived_from<T, AsyncOperation>
    OperationAwaiter<T> await_transform(std::shared_ptr<T> op) { return OperationAwaiter<T>{std::move(op)}; }
};

inline void SimpleWaitAwaiter::await_suspend(FrameTask::Handle h) { WriteTo(h.promise().wait); }

// Builds an Operation wait (out of line so the template stays small).
TaskWait MakeOperationWait(std::shared_ptr<AsyncOperation> op);

template <class T>
void OperationAwaiter<T>::await_suspend(FrameTask::Handle h) {
    h.promise().wait = MakeOperationWait(op);
}

}  // namespace engine
