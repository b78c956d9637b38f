/*
 * Checks that posted work runs on the pool's own workers, that an exception costs neither the
 * worker nor the later work, and that destroying the pool finishes its queue. Events hold workers
 * in place so that the tests can look at a known state. The last test covers the event itself.
 */
#include "engine/net/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "NetTestSupport.h"
#include "engine/net/ManualResetEvent.h"
#include "support/LogCapture.h"

using engine::ManualResetEvent;
using engine::ThreadPool;

TEST(ThreadPool, RunsWorkOnItsOwnThreadsInParallel) {
    ManualResetEvent release;
    std::atomic<int> started{0};
    std::mutex m;
    std::set<std::thread::id> ids;
    std::atomic<bool> allOnWorkers{true};
    // Declared last so that it joins its workers before what they use goes out of scope.
    ThreadPool pool(3);
    for (int i = 0; i < 3; ++i) {
        pool.Post([&] {
            if (!pool.IsWorkerThread()) allOnWorkers = false;
            {
                std::lock_guard<std::mutex> lock(m);
                ids.insert(std::this_thread::get_id());
            }
            ++started;
            // The limit keeps a failing test from hanging; in a good run Set releases the workers
            // much earlier.
            release.Wait(10000);
        });
    }
    // All three block at once, so each must have its own worker.
    EXPECT_TRUE(gh::test::WaitFor([&] { return started == 3; }));
    release.Set();
    // Read without the lock: each worker inserts its id before it raises started, and started has
    // reached 3.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(allOnWorkers);
    EXPECT_FALSE(pool.IsWorkerThread());
}

TEST(ThreadPool, ThrowingWorkIsLoggedAndTheWorkerGoesOn) {
    gh::test::LogCapture log;
    std::atomic<int> after{0};
    {
        // The inner scope destroys the pool, so both items have run before the log and the counter
        // are checked.
        ThreadPool pool(1);
        pool.Post([] { throw std::runtime_error("work exploded"); });
        pool.Post([&] { ++after; });
    }
    engine::Log::DeliverPending();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains("work exploded", engine::LogType::Exception)) << log.Dump();
}

TEST(ThreadPool, DestructionRunsEverythingAlreadyQueued) {
    std::atomic<int> done{0};
    ManualResetEvent gate;
    {
        ThreadPool pool(1);
        pool.Post([&] { gate.Wait(10000); });
        for (int i = 0; i < 50; ++i) pool.Post([&] { ++done; });
        // Of 51 posted items the single worker can have taken only the gate item, so at least 50
        // are still queued.
        EXPECT_GE(pool.Pending(), 49u);
        gate.Set();
    }
    EXPECT_EQ(done, 50);
}

TEST(ManualResetEvent, StaysSignalledUntilResetAndReleasesEveryWaiter) {
    ManualResetEvent ev;
    EXPECT_FALSE(ev.Wait(0));
    EXPECT_FALSE(ev.Wait(20));
    std::atomic<int> woke{0};
    std::thread a([&] { if (ev.Wait(10000)) ++woke; });
    // -1 waits without a limit, while 0 above merely polls. Both threads wake whether they start
    // waiting before or after Set, because the event stays set.
    std::thread b([&] { if (ev.Wait(-1)) ++woke; });
    ev.Set();
    a.join();
    b.join();
    EXPECT_EQ(woke, 2);
    EXPECT_TRUE(ev.Wait(0));  // still set
    ev.Reset();
    EXPECT_FALSE(ev.IsSet());
    EXPECT_FALSE(ev.Wait(0));
}
