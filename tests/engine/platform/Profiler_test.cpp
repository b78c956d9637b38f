/*
 * Records samples and reads the written trace back as Chrome trace JSON. Start opens a recording,
 * BeginSample and EndSample add "B" and "E" events tagged with the calling thread, and Stop ends
 * the recording and writes the file. Calls that match no recording or no open sample are dropped
 * without an event.
 */
#include "engine/platform/Profiler.h"

#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using gh::test::LogCapture;
using gh::test::TempDir;

// The at() call throws when "traceEvents" is absent, so a trace of the wrong shape fails the test
// instead of looking empty.
nlohmann::json Events(const std::string& text) { return nlohmann::json::parse(text).at("traceEvents"); }

TEST(Profiler, RecordsNestedSamplesPerThreadAsChromeTrace) {
    TempDir tmp("profiler");
    const std::string path = tmp.Path("trace.json");
    Profiler::BeginSample("before start");  // not recording: ignored
    Profiler::EndSample();
    ASSERT_TRUE(Profiler::Start(path));
    Profiler::BeginSample("outer");
    Profiler::BeginSample("inner");
    Profiler::EndSample();
    Profiler::EndSample();
    Profiler::EndSample();  // nothing open: ignored
    // Joining at once ends the worker before the next sample begins, which makes the expected
    // event order fixed.
    std::thread([] {
        Profiler::BeginSample("worker");
        Profiler::EndSample();
    }).join();
    // Never ended by the test: Stop must add the closing event, seen as the final "left open:E".
    Profiler::BeginSample("left open");
    ASSERT_TRUE(Profiler::Stop());
    EXPECT_FALSE(Profiler::IsRecording());

    nlohmann::json ev = Events(tmp.Read("trace.json"));
    std::vector<std::string> seq;
    for (const auto& e : ev) seq.push_back(e.at("name").get<std::string>() + ":" + e.at("ph").get<std::string>());
    EXPECT_EQ(seq, (std::vector<std::string>{"outer:B", "inner:B", "inner:E", "outer:E", "worker:B", "worker:E",
                                             "left open:B", "left open:E"}));
    // Event 0 is "outer:B" from the main thread and event 4 is "worker:B".
    EXPECT_NE(ev[0].at("tid"), ev[4].at("tid")) << "threads get their own ids";
    EXPECT_EQ(ev[0].at("pid"), ev[4].at("pid"));
    for (std::size_t i = 1; i < ev.size(); ++i) {
        // Time order is checked only between neighbours from the same thread.
        if (ev[i].at("tid") == ev[i - 1].at("tid")) {
            EXPECT_GE(ev[i].at("ts").get<long>(), ev[i - 1].at("ts").get<long>());
        }
    }
}

TEST(Profiler, OneRecordingAtATimeAndUnwritableFilesAreLogged) {
    LogCapture log;
    TempDir tmp("profiler");
    EXPECT_FALSE(Profiler::Stop()) << "nothing to stop";
    ASSERT_TRUE(Profiler::Start(tmp.Path("a.json")));
    // The refused Start must not disturb the running recording, which still stops normally and
    // writes a.json.
    EXPECT_FALSE(Profiler::Start(tmp.Path("b.json")));
    EXPECT_TRUE(log.Contains("already running", LogType::Error));
    EXPECT_TRUE(Profiler::Stop());
    EXPECT_FALSE(tmp.Exists("b.json"));
    EXPECT_TRUE(Events(tmp.Read("a.json")).empty());

    tmp.Write("blocker", "a file where a directory would be");
    // Start accepts a path it will not be able to write; the failure shows only when Stop tries to
    // save.
    ASSERT_TRUE(Profiler::Start(tmp.Path("blocker/t.json")));
    Profiler::BeginSample("x");
    EXPECT_EQ(Profiler::EventCount(), 1u);
    EXPECT_FALSE(Profiler::Stop());
    EXPECT_TRUE(log.Contains("cannot write the trace file", LogType::Error));
}

}  // namespace
}  // namespace engine
