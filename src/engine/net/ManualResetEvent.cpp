#include "engine/net/ManualResetEvent.h"

#include <chrono>

namespace engine {

void ManualResetEvent::Set() {
    // Notified under the lock: a woken waiter may destroy the event as soon as it returns.
    std::lock_guard<std::mutex> lock(_mutex);
    _set = true;
    _cv.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _set = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _set;
}

bool ManualResetEvent::Wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (timeoutMs < 0) {
        _cv.wait(lock, [this] { return _set; });
        return true;
    }
    return _cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return _set; });
}

}  // namespace engine
