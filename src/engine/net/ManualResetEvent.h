#pragma once
// ManualResetEvent: a flag threads wait on. Set() releases every waiter and keeps the event
// signalled until Reset(); waiting on a signalled event returns at once.
//
// Threading: every member is safe from any thread. A waiter that Set() released may destroy
// the event as soon as Wait returns.
#include <condition_variable>
#include <mutex>

namespace engine {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool initiallySet = false) : _set(initiallySet) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until signalled; timeoutMs < 0 waits without limit. True when signalled.
    bool Wait(int timeoutMs = -1);

private:
    mutable std::mutex _mutex;
    std::condition_variable _cv;
    bool _set;  // guarded by _mutex
};

}  // namespace engine
