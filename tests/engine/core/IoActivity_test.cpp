#include "engine/core/IoActivity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Signals once a thread waits for I/O (at most 10 s), the way a transfer's progress arrives
// while a frame waits.
class Signaller {
public:
    Signaller() {
        _thread = std::thread([this] {
            const auto end = Clock::now() + std::chrono::seconds(10);
            while (!IoActivity::IsWaiting() && Clock::now() < end) std::this_thread::yield();
            sawWait = IoActivity::IsWaiting();
            IoActivity::Signal();
        });
    }
    ~Signaller() { _thread.join(); }
    std::atomic<bool> sawWait{false};

private:
    std::thread _thread;
};

TEST(IoActivity, WaitsForProgressOnlyWhileSomethingIsPending) {
    const auto far = Clock::now() + std::chrono::seconds(60);
    // Nothing pending: no wait, however far the deadline.
    auto start = Clock::now();
    IoActivity::WaitForProgress(IoActivity::Epoch(), far);
    EXPECT_LT(SecondsSince(start), 30.0);

    IoActivity::Pending transfer;
    EXPECT_EQ(IoActivity::PendingCount(), 1);
    // Progress since the value read: no wait either.
    const std::uint64_t before = IoActivity::Epoch();
    IoActivity::Signal();
    start = Clock::now();
    IoActivity::WaitForProgress(before, far);
    EXPECT_LT(SecondsSince(start), 30.0);

    // A stall waits until the deadline.
    start = Clock::now();
    IoActivity::WaitForProgress(IoActivity::Epoch(), Clock::now() + std::chrono::milliseconds(50));
    EXPECT_GE(SecondsSince(start), 0.05);

    // Progress from another thread ends the wait.
    {
        Signaller s;
        start = Clock::now();
        IoActivity::WaitForProgress(IoActivity::Epoch(), far);
        EXPECT_LT(SecondsSince(start), 30.0);
        EXPECT_TRUE(s.sawWait.load());
    }
    transfer.Finish();
    transfer.Finish();
    EXPECT_EQ(IoActivity::PendingCount(), 0);
}

TEST(IoActivity, TheEndOfAnOperationEndsTheWait) {
    auto op = std::make_unique<IoActivity::Pending>();
    std::thread ender([&] {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!IoActivity::IsWaiting() && Clock::now() < end) std::this_thread::yield();
        op.reset();
    });
    const auto start = Clock::now();
    IoActivity::WaitForProgress(IoActivity::Epoch(), Clock::now() + std::chrono::seconds(60));
    EXPECT_LT(SecondsSince(start), 30.0);
    ender.join();
    EXPECT_EQ(IoActivity::PendingCount(), 0);
}

// The virtual clock with waitForIo: a frame with I/O in flight blocks until progress (here the
// frame length is a minute, so only the signal can end it), then advances by one frame
// length; with nothing in flight frames do not wait; without waitForIo nothing waits at all.
TEST(IoActivity, PacedFramesWaitForIoInFlight) {
    struct Case {
        const char* what;
        bool waitForIo;
        bool pending;
    };
    const Case cases[] = {{"paced, I/O in flight", true, true},
                          {"paced, nothing in flight", true, false},
                          {"not paced", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineOptions o;
        o.frameTime = 60;
        o.waitForIo = c.waitForIo;
        Engine engine(o);
        engine.Frame();
        std::optional<IoActivity::Pending> transfer;
        if (c.pending) transfer.emplace();
        const auto start = Clock::now();
        if (c.waitForIo && c.pending) {
            Signaller s;
            engine.Frame();
            EXPECT_TRUE(s.sawWait.load());
        } else {
            engine.RunFrames(5);
            EXPECT_FALSE(IoActivity::IsWaiting());
        }
        EXPECT_LT(SecondsSince(start), 30.0);
        EXPECT_EQ(Time::frameCount, c.waitForIo && c.pending ? 2 : 6);
        EXPECT_DOUBLE_EQ(Time::unscaledTime, 60.0 * Time::frameCount);
    }
}

}  // namespace
