#include "engine/core/IoActivity.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    int pending = 0;
    std::uint64_t epoch = 0;
    int waiting = 0;
    int nextWaiter = 1;
    std::vector<std::pair<int, IoActivity::Waiter>> waiters;
};

State& S() {
    // Never destroyed: pool and socket threads may still end operations during exit.
    static auto* s = new State();
    return *s;
}

// Wakes a thread inside WaitForProgress, on the condition variable or in a waiter; called
// without the lock. Nobody waiting, nothing to do (a waiter counts as waiting before it
// blocks, so a signal in between still wakes it).
void Wake(State& s) {
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.waiting == 0) return;
        for (const auto& [id, w] : s.waiters)
            if (w.wake) wakes.push_back(w.wake);
    }
    s.changed.notify_all();
    for (auto& w : wakes) w();
}

}  // namespace

void IoActivity::Begin() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.pending;
}

void IoActivity::End() {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.pending > 0) --s.pending;
        ++s.epoch;
    }
    Wake(s);
}

int IoActivity::PendingCount() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.pending;
}

void IoActivity::Signal() {
    State& s = S();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.epoch;
    }
    Wake(s);
}

std::uint64_t IoActivity::Epoch() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.epoch;
}

int IoActivity::AddWaiter(Waiter waiter) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.waiters.emplace_back(s.nextWaiter, std::move(waiter));
    return s.nextWaiter++;
}

void IoActivity::RemoveWaiter(int id) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.waiters, [id](const auto& w) { return w.first == id; });
}

void IoActivity::WaitForProgress(std::uint64_t since, std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto done = [&] { return s.pending == 0 || s.epoch != since || Clock::now() >= deadline; };
    while (!done()) {
        ++s.waiting;
        if (s.waiters.empty()) {
            s.changed.wait_until(lock, deadline, done);
            --s.waiting;
            return;
        }
        std::function<bool(int)> wait = s.waiters.front().second.wait;
        lock.unlock();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count() + 1;
        const bool active = wait(static_cast<int>(left));
        lock.lock();
        --s.waiting;
        if (active) return;  // the source has something for the frame to take
    }
}

bool IoActivity::IsWaiting() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.waiting > 0;
}

}  // namespace engine
