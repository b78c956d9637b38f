#pragma once
// TaskScheduler: owns running frame tasks and resumes them when their waits are over.
// Internal to the engine; owned by Engine. Main thread only.
//
// A task that is stopped while it runs (its owner destroyed from inside its own step) is
// destroyed as soon as the step suspends. Each record lives on its own in the heap, so tasks
// started during a step never move it; records are only removed at Compact(), outside any step,
// so pointers to them stay valid during nested stepping. (Records kept side by side in a deque
// were measured: no faster, as the frame walks already prefetch the next records.)
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FrameTask.h"

namespace engine {

class Component;

class TaskScheduler {
public:
    // A coroutine task (handle) or a repeating one (step); `wait` points at what it waits for:
    // the coroutine's promise, or the record's own `ownWait`. What a frame walk reads of a
    // repeating task comes first, so that it is one or two cache lines.
    struct Record {
        TaskWait* wait = nullptr;
        RepeatingStep step = nullptr;
        Component* owner = nullptr;
        bool running = false;
        bool finished = false;
        TaskWait ownWait;
        double stepState = 0;
        FrameTask::Handle handle;
        TaskId id = 0;
        TaskId parent = 0;
        std::exception_ptr exception;  // left for a parent that is still in its own step
    };

    ~TaskScheduler();

    // Registers the task and runs its first step. Returns its id.
    TaskId Start(Component* owner, FrameTask task, TaskId parent = 0);
    TaskId StartRepeating(Component* owner, RepeatingStep step, double state);
    void Stop(TaskId id);
    void StopOwner(const Component* owner);
    int CountOwner(const Component* owner) const;
    Record* Find(TaskId id);

    // Frame phases.
    void BeginFrame() { _endOfFramePassed = false; }
    void BeginFixedStep() { ++_fixedSteps; }
    void ResumeFrameWaits();
    void ResumeFixedWaits();
    void ResumeEndOfFrame();
    void Compact();
    void Clear();

    std::uint64_t FixedSteps() const { return _fixedSteps; }
    bool EndOfFramePassed() const { return _endOfFramePassed; }

private:
    void _Step(Record* r);
    inline void _StepInline(Record* r);  // _Step's body; the frame walks inline it
    inline void _RunStep(Record* r);     // a repeating task's step
    void _Finish(Record* r, std::exception_ptr exception);
    void _Kill(Record* r);
    // Keeps the number of suspended tasks waiting on a fixed step or an end of frame, so those
    // phases skip their walk when nobody waits (most frames of most games).
    void _Count(WaitKind kind, int delta) {
        if (kind == WaitKind::FixedStep) _fixedWaiters += delta;
        else if (kind == WaitKind::EndOfFrame) _endOfFrameWaiters += delta;
    }
    void _MarkFinished(Record* r) {
        r->finished = true;
        _anyFinished = true;
    }
    void _PrefetchAhead(std::size_t i) const;

    std::vector<std::unique_ptr<Record>> _records;
    TaskId _nextId = 1;
    std::uint64_t _fixedSteps = 0;
    bool _endOfFramePassed = false;
    int _depth = 0;
    int _fixedWaiters = 0;
    int _endOfFrameWaiters = 0;
    bool _anyFinished = false;  // since the last Compact
};

}  // namespace engine
