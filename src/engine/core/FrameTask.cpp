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
    if (_h) _h.destroy();
}

namespace {

TaskWait Wait(WaitKind kind) {
    TaskWait w;
    w.kind = kind;
    w.frame = Time::frameCount;
    return w;
}

}  // namespace

TaskWait MakeOperationWait(std::shared_ptr<AsyncOperation> op) {
    TaskWait w = Wait(WaitKind::Operation);
    w.operation = std::move(op);
    return w;
}

void SimpleWaitAwaiter::await_suspend(FrameTask::Handle h) {
    h.promise().wait = std::move(wait);
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(WaitForSeconds s) {
    TaskWait w = Wait(WaitKind::Seconds);
    w.until = Time::time + (s.seconds > 0 ? s.seconds : 0);
    return SimpleWaitAwaiter{{}, std::move(w)};
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(WaitForSecondsRealtime s) {
    TaskWait w = Wait(WaitKind::RealSeconds);
    w.until = Time::unscaledTime + (s.seconds > 0 ? s.seconds : 0);
    return SimpleWaitAwaiter{{}, std::move(w)};
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(NextFrame) {
    return SimpleWaitAwaiter{{}, Wait(WaitKind::NextFrame)};
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(WaitForFixedUpdate) {
    TaskWait w = Wait(WaitKind::FixedStep);
    if (Engine* e = Engine::Current()) w.fixedStep = e->Tasks().FixedSteps();
    return SimpleWaitAwaiter{{}, std::move(w)};
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(WaitForEndOfFrame) {
    TaskWait w = Wait(WaitKind::EndOfFrame);
    // The frame whose end we wait for: this one, unless its end-of-frame phase has begun.
    Engine* e = Engine::Current();
    if (e && (!e->InFrame() || e->Tasks().EndOfFramePassed())) w.frame += 1;
    return SimpleWaitAwaiter{{}, std::move(w)};
}

SimpleWaitAwaiter FrameTask::promise_type::await_transform(WaitUntil u) {
    TaskWait w = Wait(WaitKind::Predicate);
    w.predicate = std::move(u.predicate);
    return SimpleWaitAwaiter{{}, std::move(w)};
}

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
    if (!parent) return;
    std::exception_ptr p = parent.promise().childException;
    if (p) {
        parent.promise().childException = nullptr;
        std::rethrow_exception(p);
    }
}

}  // namespace engine
