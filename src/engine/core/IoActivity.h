#pragma once
// IoActivity: what keeps the virtual clock from running ahead of the network.
//
// Network classes count the operations they have in flight (a transfer, a connect) and
// signal progress (bytes arrived, a connection made, an operation ended). An engine on the
// virtual clock that opts in (EngineOptions::waitForIo) asks WaitForProgress at the start of
// each frame: while operations are pending and none progressed since the previous frame, the
// frame waits for progress, at most until one frame length of real time has passed since the
// previous frame began. With nothing pending it does not wait at all, so the clock still runs
// as fast as it can between transfers; with a stalled transfer, game time follows real time.
//
// A source whose progress only shows when the waiting thread drives it (the curl multi handle
// of web requests, which the main thread polls) registers a Waiter: WaitForProgress blocks in
// its wait instead of on the condition variable, and Signal interrupts it through wake. At
// most one waiter is waited on (the first); there is one such source.
//
// Threading: every member is safe from any thread; WaitForProgress is meant for the main one.
#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class IoActivity {
public:
    // One operation in flight for the lifetime of the object (Begin on construction, End on
    // destruction or Finish, whichever comes first). Movable, so owners can keep it optional.
    class Pending {
    public:
        Pending() { Begin(); }
        ~Pending() { Finish(); }
        Pending(Pending&& o) noexcept : _active(o._active) { o._active = false; }
        Pending& operator=(Pending&&) = delete;
        Pending(const Pending&) = delete;
        // Ends the operation now (idempotent).
        void Finish() {
            if (_active) End();
            _active = false;
        }

    private:
        bool _active = true;
    };

    struct Waiter {
        // Blocks up to timeoutMs; true when the source saw activity.
        std::function<bool(int timeoutMs)> wait;
        // Interrupts a blocked wait (or makes the next one return at once).
        std::function<void()> wake;
    };

    // An operation starts / ends; End also signals progress.
    static void Begin();
    static void End();
    static int PendingCount();
    // Progress of an operation in flight.
    static void Signal();
    // Counts Signal and End calls; WaitForProgress compares against a value read earlier.
    static std::uint64_t Epoch();

    static int AddWaiter(Waiter waiter);
    static void RemoveWaiter(int id);

    // Returns once nothing is pending, the epoch differs from `since`, or `deadline` passed.
    static void WaitForProgress(std::uint64_t since, std::chrono::steady_clock::time_point deadline);
    // Whether a thread is inside WaitForProgress, blocked (tests hold their answer until then).
    static bool IsWaiting();
};

}  // namespace engine
