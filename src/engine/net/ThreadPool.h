#pragma once
// ThreadPool: a fixed set of worker threads running posted work in FIFO order.
//
// Work that throws is caught and logged at exception level; the worker goes on. Destruction
// stops taking new work, lets the workers finish what is already queued, and joins them, so
// nothing posted before the destructor started is dropped. Work posted after that is refused
// (Post returns false). Shared() is the process-wide pool the HTTP client calls back on.
//
// Threading: every member is safe from any thread, except that the destructor must not run on
// one of the pool's own workers.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class ThreadPool {
public:
    // threads < 1 is taken as 1.
    explicit ThreadPool(int threads, const char* name = "pool");
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The process-wide pool (8 workers), made on first use and joined at exit.
    static ThreadPool& Shared();

    // Queues work; false (work dropped) once the pool is shutting down.
    bool Post(std::function<void()> work);

    int ThreadCount() const { return static_cast<int>(_workers.size()); }
    // True when the calling thread is one of this pool's workers.
    bool IsWorkerThread() const;
    // Work queued and not yet started.
    std::size_t Pending() const;

private:
    void _Run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _queue;  // guarded by _mutex
    bool _stopping = false;                    // guarded by _mutex
    std::vector<std::thread> _workers;         // fixed after construction
};

}  // namespace engine
