/*
 * Sends messages through the process-wide log and checks what reaches subscribers, the log file
 * and stderr. A message logged on the main thread is delivered before the call returns, while one
 * from a worker, or from inside a delivery, waits in a queue until DeliverPending runs on the main
 * thread. LogCapture collects what is delivered. Because the log's state outlives a test,
 * subscriptions, the log file and the stderr minimum have to be put back by the test that changed
 * them.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::Log;
using engine::LogType;
using gh::test::LogCapture;

// The values are not a ranking by severity: Error is 0, Log is 3 and Exception is 4. Code that
// filters by level cannot simply compare the numbers.
TEST(Log, TypeNumbersAreStable) {
    EXPECT_EQ(static_cast<int>(LogType::Error), 0);
    EXPECT_EQ(static_cast<int>(LogType::Assert), 1);
    EXPECT_EQ(static_cast<int>(LogType::Warning), 2);
    EXPECT_EQ(static_cast<int>(LogType::Log), 3);
    EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

TEST(Log, EachLevelReachesSubscribersWithItsType) {
    LogCapture cap;
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    Log::Assert("a");
    Log::Exception("x", "given trace");
    Log::Errorf("n={}", 5);
    auto e = cap.entries();
    // Stops the test on a wrong count, since the loop and the checks after it index up to 5.
    ASSERT_EQ(e.size(), 6u);
    const std::pair<const char*, LogType> want[] = {{"i", LogType::Log},       {"w", LogType::Warning},
                                                    {"e", LogType::Error},     {"a", LogType::Assert},
                                                    {"x", LogType::Exception}, {"n=5", LogType::Error}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(e[i].message, want[i].first);
        EXPECT_EQ(e[i].type, want[i].second);
    }
    EXPECT_EQ(e[4].stackTrace, "given trace");
    EXPECT_TRUE(e[0].stackTrace.empty());
}

TEST(Log, ExceptionWithoutTraceCarriesTheCurrentOne) {
    LogCapture cap;
    Log::Exception(std::runtime_error("boom"));
    Log::Exception("no trace given");
    auto e = cap.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].message, "boom");
    for (const auto& x : e) {
        EXPECT_EQ(x.type, LogType::Exception);
        EXPECT_NE(x.stackTrace.find("  at "), std::string::npos) << x.stackTrace;
    }
}

TEST(Log, CurrentStackTraceNamesTheCaller) {
    std::string st = Log::CurrentStackTrace();
    ASSERT_FALSE(st.empty());
    // More than one frame, one per line.
    EXPECT_GT(std::count(st.begin(), st.end(), '\n'), 2);
    // gtest's runner is a demangled C++ frame somewhere below us.
    EXPECT_NE(st.find("testing::"), std::string::npos) << st;
}

TEST(Log, OtherThreadMessagesWaitForDeliverPendingOnMainThread) {
    LogCapture cap;
    // A default-constructed id equals that of no running thread, so the comparison below also
    // fails if the message never arrives.
    std::thread::id deliveredOn;
    int id = Log::Subscribe([&](const std::string& m, const std::string&, LogType) {
        if (m == "from worker") deliveredOn = std::this_thread::get_id();
    });
    std::thread t([] {
        EXPECT_FALSE(Log::IsMainThread());
        Log::Warning("from worker");
        // A worker cannot drain the queue for the main thread.
        Log::DeliverPending();
    });
    t.join();
    // The worker's own DeliverPending has finished by now, so this shows that the call left the
    // queue alone.
    EXPECT_FALSE(cap.Contains("from worker"));
    Log::DeliverPending();
    EXPECT_TRUE(cap.Contains("from worker", LogType::Warning));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    // Delivered once only.
    Log::DeliverPending();
    EXPECT_EQ(cap.CountContaining("from worker"), 1);
    Log::Unsubscribe(id);
}

TEST(Log, ThrowingSubscriberDoesNotStopOthers) {
    LogCapture cap;
    int id = Log::Subscribe([](const std::string&, const std::string&, LogType) { throw std::runtime_error("bad"); });
    // An int is no std::exception, so delivery must catch everything. If either throw escaped,
    // Log::Info would pass it on to its caller and fail this test.
    int before = Log::Subscribe([](const std::string&, const std::string&, LogType) { throw 42; });
    Log::Info("still delivered");
    Log::Unsubscribe(id);
    Log::Unsubscribe(before);
    EXPECT_TRUE(cap.Contains("still delivered"));
}

// During "first" the subscriber removes itself, adds a second one and logs "nested". The newcomer
// misses the delivery under way, so lateCalls goes 0, then 1 with "nested", then 2 with "second",
// while selfCalls stays at 1.
TEST(Log, SubscribeAndUnsubscribeDuringDelivery) {
    LogCapture cap;
    int lateCalls = 0, selfCalls = 0;
    int lateId = 0, selfId = 0;
    selfId = Log::Subscribe([&](const std::string&, const std::string&, LogType) {
        ++selfCalls;
        // The callback goes on using its captures after this call, so unsubscribing must not
        // destroy the function object that is still running.
        Log::Unsubscribe(selfId);
        if (lateId == 0)
            lateId = Log::Subscribe([&](const std::string&, const std::string&, LogType) { ++lateCalls; });
        // Logging inside a delivery is queued, not recursed into.
        Log::Info("nested");
    });
    Log::Info("first");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 0);
    EXPECT_FALSE(cap.Contains("nested"));
    Log::DeliverPending();
    EXPECT_TRUE(cap.Contains("nested"));
    EXPECT_EQ(lateCalls, 1);
    Log::Info("second");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 2);
    Log::Unsubscribe(lateId);
}

TEST(Log, UnsubscribedGetsNothing) {
    LogCapture quiet;
    int calls = 0;
    int id = Log::Subscribe([&](const std::string&, const std::string&, LogType) { ++calls; });
    Log::Info("a");
    Log::Unsubscribe(id);
    Log::Info("b");
    EXPECT_EQ(calls, 1);
}

TEST(Log, FileSinkAppendsWithLevels) {
    gh::test::TempDir dir;
    std::string path = dir.Write("log.txt", "earlier line\n");
    LogCapture quiet;
    Log::SetLogFile(path);
    Log::Warning("to the file");
    Log::Exception("failure", "trace line");
    // The empty path closes the file, so "after close" must not reach it.
    Log::SetLogFile("");
    Log::Info("after close");
    std::string text = dir.Read("log.txt");
    // rfind from position 0 can match only at the start, so this checks that the old content was
    // kept and the new lines were appended.
    EXPECT_EQ(text.rfind("earlier line\n", 0), 0u);
    EXPECT_NE(text.find("[Warning] to the file"), std::string::npos) << text;
    EXPECT_NE(text.find("[Exception] failure\ntrace line"), std::string::npos) << text;
    EXPECT_EQ(text.find("after close"), std::string::npos);
}

TEST(Log, UnopenableFileIsReportedNotFatal) {
    gh::test::TempDir dir;
    // Capturing starts before SetLogFile because the complaint about the path must be caught as
    // well.
    testing::internal::CaptureStderr();
    Log::SetLogFile(dir.Path("missing/dir/log.txt"));
    Log::SetStderr(true);
    Log::Info("goes on");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open log file"), std::string::npos) << err;
    EXPECT_NE(err.find("goes on"), std::string::npos);
}

TEST(Log, StderrMinimumFiltersPrintingOnly) {
    LogCapture cap(false);
    // With this minimum Assert (1) is printed and Warning (2) is not, although both numbers are
    // above Error's 0.
    Log::SetStderrMinimum(LogType::Error);
    testing::internal::CaptureStderr();
    Log::Info("quiet info");
    Log::Warning("quiet warning");
    Log::Assert("loud assert");
    std::string err = testing::internal::GetCapturedStderr();
    // Restored before the checks, as later tests share the setting.
    Log::SetStderrMinimum(LogType::Log);
    EXPECT_EQ(err.find("quiet"), std::string::npos) << err;
    EXPECT_NE(err.find("Assert: loud assert"), std::string::npos) << err;
    // The filter applies to printing; subscribers still receive what was held back.
    EXPECT_EQ(cap.Count(LogType::Log), 1);
    EXPECT_EQ(cap.Count(LogType::Warning), 1);
}

TEST(Log, StatusLineStaysBelowMessagesAndEndsOnItsOwnLine) {
    LogCapture cap(false);
    testing::internal::CaptureStderr();
    Log::SetStatusLine("step [##--] 50%");
    Log::Info("a message meanwhile");
    Log::SetStatusLine("step [####] 100%");
    Log::EndStatusLine();
    Log::Info("after");
    Log::EndStatusLine();  // nothing open: no stray line break
    std::string err = testing::internal::GetCapturedStderr();
    // "\r" returns to the start of the line and "\033[K" erases from there to its end. A message
    // therefore wipes the status, prints itself with a line break and draws the status again
    // below. EndStatusLine adds the break that keeps the last status visible, and "after" then
    // prints without any control codes.
    EXPECT_EQ(err,
              "\rstep [##--] 50%\033[K"
              "\r\033[Ka message meanwhile\nstep [##--] 50%\033[K"
              "\rstep [####] 100%\033[K\n"
              "after\n");
}

TEST(Log, ManyThreadsLoseNothing) {
    LogCapture cap;
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> ts;
    for (int t = 0; t < kThreads; ++t)
        ts.emplace_back([t] {
            for (int i = 0; i < kEach; ++i) Log::Infof("t{} m{}", t, i);
        });
    for (auto& t : ts) t.join();
    Log::DeliverPending();
    // 4 threads of 200 messages make 800, well below the 10000 that the queue holds, so none may
    // be dropped.
    EXPECT_EQ(cap.Count(LogType::Log), kThreads * kEach);
    // Per thread, order is kept.
    auto msgs = cap.Messages();
    // Holds the number expected next from each thread. Threads may interleave freely, but each
    // one's messages must count up from 0 without a gap.
    int next[kThreads] = {0};
    for (const auto& m : msgs) {
        int t = 0, i = 0;
        ASSERT_EQ(std::sscanf(m.c_str(), "t%d m%d", &t, &i), 2);
        EXPECT_EQ(i, next[t]++);
    }
}

// The queue keeps the newest 10000 messages. Of 10005, q0 to q4 are discarded, and one warning
// with the number lost is delivered ahead of q5, which makes 10001 entries.
TEST(Log, UndrainedQueueIsBoundedAndReportsDrops) {
    LogCapture cap;
    std::thread t([] {
        for (int i = 0; i < 10005; ++i) Log::Infof("q{}", i);
    });
    t.join();
    Log::DeliverPending();
    auto e = cap.entries();
    ASSERT_EQ(e.size(), 10001u);
    EXPECT_EQ(e[0].type, LogType::Warning);
    EXPECT_EQ(e[0].message, "5 log messages were dropped before delivery");
    EXPECT_EQ(e[1].message, "q5");
    EXPECT_EQ(e.back().message, "q10004");
}
