/*
 * Builds the waits that suspended coroutines leave in their promise, where the scheduler finds
 * them. Awaiting a child task also starts it here, inside the parent's co_await, and an exception
 * from the child travels back through the parent's promise.
 */
#include "engine/core/FrameTask.h"

#include "engine/core/Engine.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"

namespace engine {

FrameTask& FrameTask::operator=(FrameTask&& o) noexcept {
    if (this != &o) {
        if (_h) _h.destroy();
        _h = o._h;
        o._h = nullptr;
    }
    return *this;
}

FrameTask::~FrameTask() {
    // Release empties the handle, so a coroutine handed to the scheduler is not destroyed here.
    if (_h) _h.destroy();
}

namespace {

TaskWait Wait(WaitKind kind) {
    TaskWait w;
    w.kind = kind;
    w.frame = Time::frameCount;
    return w;
}

SimpleWaitAwaiter Simple(WaitKind kind, double until = 0, std::uint64_t fixedStep = 0) {
    return SimpleWaitAwaiter{{}, kind, Time::frameCount, fixedStep, until};
}

}  // namespace

TaskWait MakeOperationWait(std::shared_ptr<AsyncOperation> op) {
    TaskWait w = Wait(WaitKind::Operation);
    w.condition = std::make_unique<TaskCondition>();
    w.condition->operation = std::move(op);
    return w;
}

void PredicateAwaiter::await_suspend(FrameTask::Handle h) {
    h.promise().wait = std::move(wait);
}

SimpleWaitAwaiter FixedStepWait() {
    Engine* e = Engine::Current();
    return Simple(WaitKind::FixedStep, 0, e ? e->Tasks().FixedSteps() : 0);
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(WaitForEndOfFrame) {
    SimpleWaitAwaiter a = Simple(WaitKind::EndOfFrame);
    // The frame whose end we wait for: this one, unless its end-of-frame phase has begun.
    Engine* e = Engine::Current();
    // Example: awaited during Update of frame 10, the wait ends with frame 10; awaited once that
    // frame's end phase has begun, or between frames, it ends with frame 11.
    if (e && (!e->InFrame() || e->Tasks().EndOfFramePassed())) a.frame += 1;
    return a;
}

PredicateAwaiter FrameTask::promise_type::await_transform(WaitUntil u) {
    TaskWait w = Wait(WaitKind::Predicate);
    w.condition = std::make_unique<TaskCondition>();
    w.condition->predicate = std::move(u.predicate);
    return PredicateAwaiter{{}, std::move(w)};
}

// Returning false resumes the parent immediately. That also happens without an engine or a record
// of the parent, and then the child is never started.
bool ChildAwaiter::await_suspend(FrameTask::Handle h) {
    parent = h;
    Engine* e = Engine::Current();
    if (!e) return false;
    TaskScheduler& s = e->Tasks();
    TaskScheduler::Record* self = s.Find(h.promise().id);
    if (!self) return false;
    TaskId childId = s.Start(self->owner, std::move(child), self->id);
    TaskScheduler::Record* c = s.Find(childId);
    if (!c || c->finished) {
        // Ended within its first step: go on at once, with its error if it had one.
        if (c && c->exception) {
            h.promise().childException = c->exception;
            c->exception = nullptr;
        }
        return false;
    }
    TaskWait w;
    w.kind = WaitKind::Child;
    w.frame = Time::frameCount;
    w.child = childId;
    h.promise().wait = std::move(w);
    return true;
}

void ChildAwaiter::await_resume() {
    // The parent is unset when the awaited task was empty: await_ready was true then, so
    // await_suspend never ran.
    if (!parent) return;
    std::exception_ptr p = parent.promise().childException;
    if (p) {
        // Cleared before the rethrow, so a parent that catches the error and awaits another child
        // does not get the old one again.
        parent.promise().childException = nullptr;
        std::rethrow_exception(p);
    }
}

}  // namespace engine
