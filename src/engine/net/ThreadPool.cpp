/*
 * Feeds queued functions to a fixed set of threads through one mutex, one condition variable and
 * one deque. Post appends and wakes a worker; each worker loops in _Run, taking the front item
 * under the lock and running it without the lock. The destructor raises _stopping, and a worker
 * exits only once it finds the queue empty.
 */
#include "engine/net/ThreadPool.h"

#include <algorithm>
#include <pthread.h>
#include <string>

#include "engine/core/Guard.h"

namespace engine {

ThreadPool::ThreadPool(int threads, const char* name) {
    threads = std::max(threads, 1);
    // The threads start while this loop is still running; _Run touches only the mutex, condition
    // and queue, which were constructed before the body began.
    _workers.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        _workers.emplace_back([this] { _Run(); });
        // Thread names show up in debuggers and crash reports; at most 15 characters.
        std::string label = std::string(name).substr(0, 11) + "-" + std::to_string(i);
        // Linux refuses names over 15 characters outright rather than cutting them. Shared()
        // yields "netpool-0" to "netpool-7".
        pthread_setname_np(_workers.back().native_handle(), label.substr(0, 15).c_str());
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Set under the lock, so a worker that has just tested the flag and is about to sleep
        // cannot miss the notification.
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _workers)
        if (t.joinable()) t.join();
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool(8, "netpool");
    return pool;
}

bool ThreadPool::Post(std::function<void()> work) {
    // An empty function would throw when called, so it is refused here, where the caller can see
    // it.
    if (!work) return false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping) return false;
        _queue.push_back(std::move(work));
    }
    _wake.notify_one();
    return true;
}

bool ThreadPool::IsWorkerThread() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(_workers.begin(), _workers.end(), [&](const std::thread& t) { return t.get_id() == self; });
}

std::size_t ThreadPool::Pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size();
}

void ThreadPool::_Run() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The wait ended, so an empty queue implies _stopping. While items remain, workers
            // keep taking them even during shutdown.
            if (_queue.empty()) return;  // stopping and drained
            work = std::move(_queue.front());
            _queue.pop_front();
        }
        // Run without the lock, so the work may itself call Post and other workers can go on. The
        // function object dies at the end of each pass, which frees its captures before the next
        // wait.
        Guarded(work);
    }
}

}  // namespace engine
