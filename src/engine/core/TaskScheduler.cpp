#include "engine/core/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

TaskScheduler::~TaskScheduler() { Clear(); }

TaskId TaskScheduler::Start(Component* owner, FrameTask task, TaskId parent) {
    Record& rec = *_records.emplace_back(std::make_unique<Record>());
    rec.id = _nextId++;
    rec.owner = owner;
    rec.parent = parent;
    rec.handle = task.Release();
    rec.handle.promise().id = rec.id;
    rec.wait = &rec.handle.promise().wait;
    Record* r = &rec;
    _Step(r);
    return r->id;
}

TaskId TaskScheduler::StartRepeating(Component* owner, RepeatingStep step, double state) {
    Record& rec = *_records.emplace_back(std::make_unique<Record>());
    rec.id = _nextId++;
    rec.owner = owner;
    rec.step = step;
    rec.stepState = state;
    rec.wait = &rec.ownWait;
    Record* r = &rec;
    _Step(r);
    return r->id;
}

TaskScheduler::Record* TaskScheduler::Find(TaskId id) {
    for (auto& r : _records)
        if (r->id == id) return r.get();
    return nullptr;
}

void TaskScheduler::Stop(TaskId id) {
    Record* r = Find(id);
    if (r && !r->finished) _Kill(r);
}

void TaskScheduler::StopOwner(const Component* owner) {
    for (std::size_t i = 0; i < _records.size(); ++i) {
        Record* r = _records[i].get();
        if (r->owner == owner && !r->finished) _Kill(r);
    }
}

int TaskScheduler::CountOwner(const Component* owner) const {
    int n = 0;
    for (const auto& r : _records)
        if (r->owner == owner && !r->finished) ++n;
    return n;
}

// Ends a task that did not finish by itself. A running one is destroyed when its step
// suspends (_Step sees `finished`). A parent waiting on it resumes at the next task phase.
void TaskScheduler::_Kill(Record* r) {
    TaskId child = 0;
    if (r->handle && r->handle.promise().wait.kind == WaitKind::Child) child = r->handle.promise().wait.child;
    _MarkFinished(r);
    if (!r->running && r->wait) {
        _Count(r->wait->kind, -1);
        r->wait = nullptr;
    }
    if (!r->running && r->handle) {
        FrameTask::Handle h = r->handle;
        r->handle = nullptr;
        h.destroy();
    }
    if (r->parent) {
        Record* p = Find(r->parent);
        if (p && !p->finished && p->handle && p->handle.promise().wait.kind == WaitKind::Child &&
            p->handle.promise().wait.child == r->id)
            p->handle.promise().wait.kind = WaitKind::Ready;
    }
    if (child) {
        Record* c = Find(child);
        if (c && !c->finished) _Kill(c);
    }
}

// One step of a repeating task, then its next wait (as a coroutine's WaitForRate would set it).
[[gnu::always_inline]] inline void TaskScheduler::_RunStep(Record* r) {
    r->running = true;
    ++_depth;
    float seconds = 0;
    bool failed = false;
    try {
        seconds = r->step(r->owner, r->stepState);
    } catch (...) {
        LogCurrentException();
        failed = true;
    }
    --_depth;
    r->running = false;
    if (r->finished) return;  // stopped during its own step
    if (failed) {
        _MarkFinished(r);
        return;
    }
    RateWait(seconds).WriteTo(r->ownWait);
    _Count(r->ownWait.kind, 1);
}

[[gnu::always_inline]] inline void TaskScheduler::_StepInline(Record* r) {
    if (r->finished || !r->wait) return;
    TaskWait& w = *r->wait;
    if (w.kind == WaitKind::Predicate || w.kind == WaitKind::Operation) w.condition.reset();
    else _Count(w.kind, -1);
    w.kind = WaitKind::None;
    if (r->step) {
        _RunStep(r);
        return;
    }
    r->running = true;
    ++_depth;
    r->handle.resume();
    --_depth;
    r->running = false;
    FrameTask::Handle h = r->handle;
    if (r->finished) {  // stopped during its own step
        r->handle = nullptr;
        r->wait = nullptr;
        h.destroy();
        return;
    }
    if (h.done()) {
        std::exception_ptr e = h.promise().exception;
        _MarkFinished(r);
        r->handle = nullptr;
        r->wait = nullptr;
        h.destroy();
        _Finish(r, e);
        return;
    }
    _Count(h.promise().wait.kind, 1);
}

void TaskScheduler::_Step(Record* r) { _StepInline(r); }

// A task ran to its end. Hand the result to a waiting parent (resumed at once), leave it for a
// parent that is still in the step that started this child, or log the error.
void TaskScheduler::_Finish(Record* r, std::exception_ptr e) {
    Record* p = r->parent ? Find(r->parent) : nullptr;
    if (p && !p->finished && p->handle) {
        if (p->running) {
            r->exception = e;
            return;
        }
        auto& pw = p->handle.promise().wait;
        if (pw.kind == WaitKind::Child && pw.child == r->id) {
            p->handle.promise().childException = e;
            _Step(p);
            return;
        }
    }
    if (e) LogException(e);
}

// The walks below are bound by memory, not work: each task's record, coroutine frame and
// owner live apart on the heap, so a frame of thousands of tasks waits on one cache miss after
// the other unless the next ones are asked for early.
void TaskScheduler::_PrefetchAhead(std::size_t i) const {
    constexpr std::size_t kRecordsAhead = 8, kFramesAhead = 4;
    if (i + kRecordsAhead < _records.size()) {
        const char* record = reinterpret_cast<const char*>(_records[i + kRecordsAhead].get());
        __builtin_prefetch(record);
        __builtin_prefetch(record + 64);
    }
    if (i + kFramesAhead < _records.size()) {
        const Record* r = _records[i + kFramesAhead].get();
        // A coroutine frame and its owner span a few cache lines each; a step reads most of them.
        if (r->handle) {
            const char* frame = static_cast<const char*>(r->handle.address());
            for (int line = 0; line < 4; ++line) __builtin_prefetch(frame + 64 * line);
        }
        const char* owner = reinterpret_cast<const char*>(r->owner);
        for (int line = 0; line < 3; ++line) __builtin_prefetch(owner + 64 * line);
    }
}

void TaskScheduler::ResumeFrameWaits() {
    const int frame = Time::frameCount;
    const std::size_t n = _records.size();
    for (std::size_t i = 0; i < n; ++i) {
        _PrefetchAhead(i);
        Record* r = _records[i].get();
        if (r->finished || r->running || !r->wait) continue;
        TaskWait& w = *r->wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::Seconds: ready = frame > w.frame && Time::time + kTimeEpsilon >= w.until; break;
            case WaitKind::RealSeconds:
                ready = frame > w.frame && Time::unscaledTime + kTimeEpsilon >= w.until;
                break;
            case WaitKind::NextFrame: ready = frame > w.frame; break;
            case WaitKind::Ready: ready = true; break;
            case WaitKind::Predicate:
            case WaitKind::Operation:
                if (frame <= w.frame) break;
                try {
                    const TaskCondition* c = w.condition.get();
                    ready = w.kind == WaitKind::Predicate ? (!c || !c->predicate || c->predicate())
                                                          : (!c || !c->operation || c->operation->IsDone());
                } catch (...) {
                    LogCurrentException();
                    _Kill(r);
                }
                break;
            default: break;
        }
        if (ready && !r->finished) _StepInline(r);
    }
}

void TaskScheduler::ResumeFixedWaits() {
    if (_fixedWaiters == 0) return;
    const std::size_t n = _records.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record* r = _records[i].get();
        if (r->finished || r->running || !r->wait) continue;
        const TaskWait& w = *r->wait;
        if (w.kind == WaitKind::FixedStep && w.fixedStep < _fixedSteps) _Step(r);
    }
}

void TaskScheduler::ResumeEndOfFrame() {
    _endOfFramePassed = true;
    if (_endOfFrameWaiters == 0) return;
    const int frame = Time::frameCount;
    const std::size_t n = _records.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record* r = _records[i].get();
        if (r->finished || r->running || !r->wait) continue;
        const TaskWait& w = *r->wait;
        if (w.kind == WaitKind::EndOfFrame && w.frame <= frame) _Step(r);
    }
}

void TaskScheduler::Compact() {
    if (_depth > 0 || !_anyFinished) return;
    _anyFinished = false;
    _records.erase(std::remove_if(_records.begin(), _records.end(),
                                  [](const std::unique_ptr<Record>& r) { return r->finished && !r->running; }),
                   _records.end());
}

void TaskScheduler::Clear() {
    for (auto& r : _records)
        if (!r->finished) _Kill(r.get());
    Compact();
}

}  // namespace engine
