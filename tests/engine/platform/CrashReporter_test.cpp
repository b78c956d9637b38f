/*
 * Lets forked child processes crash and then, in the parent, reads the report files they left. The
 * two sides share the temporary directory but not memory: what a child initialises disappears with
 * it, so the parent judges by the exit signal, the child's stderr and the files. The writable
 * directory must be set before Init, because the report folder lies below it. Tests that crash
 * several times clear that folder first, so that one report can be expected per crash.
 */
#include "engine/platform/CrashReporter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace engine {
namespace {

constexpr const char* kAppId = "0a1b2c3d4e";

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The child must share this fixture's directory: fork, do not re-run the test.
        GTEST_FLAG_SET(death_test_style, "fast");
        Paths::SetWritableDir(tmp.path());
    }
    // The reporter is process-wide and Init succeeds at once when it is already on, so leaving it
    // on would let a later test pass without a real Init. It is shut down before the paths it
    // depends on are reset.
    void TearDown() override {
        CrashReporter::Shutdown();
        Paths::Reset();
    }
    std::vector<std::string> Reports() const { return Files::ListFiles(tmp.Path(CrashReporter::kFolder), "crash-*.txt"); }
    // A wrong count is recorded but does not stop the test, since a gtest ASSERT cannot be used in
    // a function that returns a value. With no report the result is empty, and the callers'
    // searches for expected text then fail too.
    std::string OnlyReport() const {
        auto r = Reports();
        EXPECT_EQ(r.size(), 1u);
        if (r.empty()) return {};
        auto text = Files::ReadAllText(r.front());
        return text ? *text : std::string();
    }

    gh::test::TempDir tmp{"crash"};
};

// Length and alphabet are both tested: nine and eleven digits are refused, and so are the two ids
// that have ten characters but contain something other than a hex digit.
TEST_F(CrashReporterTest, RefusesAnAppIdThatIsNotTenHexDigitsWithoutLoggingIt) {
    for (const char* id : {"", "0a1b2c3d4", "0a1b2c3d4e5", "0a1b2c3d4g", "secret-key"}) {
        SCOPED_TRACE(id);
        gh::test::LogCapture log;
        EXPECT_FALSE(CrashReporter::Init(id));
        EXPECT_FALSE(CrashReporter::IsInitialized());
        EXPECT_TRUE(log.Contains("not 10 hexadecimal characters"));
        // A search for an empty string succeeds in any text, so the empty id has to be left out.
        if (*id) {
            EXPECT_FALSE(log.Contains(id)) << "the id must never reach the log";
        }
    }
}

TEST_F(CrashReporterTest, InitPreparesTheFolderAndIsIdempotent) {
    gh::test::LogCapture log;
    // Debug mode is on just around Init, so the later search of the log for the id covers that
    // mode as well.
    CrashReporter::SetDebugMode(true);
    ASSERT_TRUE(CrashReporter::Init(kAppId));
    CrashReporter::SetDebugMode(false);
    EXPECT_TRUE(Files::DirectoryExists(tmp.Path("crashes")));
    EXPECT_EQ(CrashReporter::ReportDirectory(), tmp.Path("crashes"));
    // This holds only if the check for being already on comes before the check of the id.
    EXPECT_TRUE(CrashReporter::Init("not valid"));  // already on
    EXPECT_FALSE(log.Contains(kAppId));
    CrashReporter::Shutdown();
    EXPECT_EQ(CrashReporter::ReportDirectory(), "");
}

TEST_F(CrashReporterTest, FatalSignalWritesOneReportWithAStackAndDiesOfTheSignal) {
    struct Case {
        const char* name;
        int signal;
        void (*crash)();
    } cases[] = {
        {"SIGSEGV", SIGSEGV, [] { std::raise(SIGSEGV); }},
        {"SIGABRT", SIGABRT, [] { std::abort(); }},
        {"SIGFPE", SIGFPE, [] { std::raise(SIGFPE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's report, or OnlyReport would count two.
        Files::DeleteDirectory(tmp.Path("crashes"));
        // The block runs in the child, and the last argument is matched against its stderr.
        // KilledBySignal rejects a normal exit, so after writing the report the process must still
        // die of the original signal.
        EXPECT_EXIT(
            {
                CrashReporter::Init(kAppId);
                c.crash();
            },
            ::testing::KilledBySignal(c.signal), "report written to");
        std::string report = OnlyReport();
        EXPECT_NE(report.find(std::string("reason: signal ") + std::to_string(c.signal) + " (" + c.name + ")"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("stack:\n"), std::string::npos);
        EXPECT_NE(report.find("[0x"), std::string::npos) << "stack frames expected:\n" << report;
        EXPECT_EQ(report.find(kAppId), std::string::npos) << "the id is written only as a digest";
        // A leftover *.tmp would mean that a report had not reached its final name.
        EXPECT_TRUE(Files::ListFiles(tmp.Path("crashes"), "*.tmp").empty());
    }
}

// An exception leaving a thread's function calls std::terminate, which ends in SIGABRT. That
// signal is one the reporter handles too, yet there must be a single report, and it must give the
// exception as the reason and not the signal.
TEST_F(CrashReporterTest, UncaughtExceptionIsReportedOnceWithItsMessage) {
    EXPECT_EXIT(
        {
            CrashReporter::Init(kAppId);
            CrashReporter::EnableExceptionHandler();
            std::thread([] { throw std::runtime_error("boom from a worker"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "uncaught exception");
    std::string report = OnlyReport();
    EXPECT_NE(report.find("reason: uncaught exception\ndetail: boom from a worker\n"), std::string::npos) << report;
}

// The newline and \x01 are removed, so "7\n8\x01" "9" becomes 789 and stays on one report line.
// That literal is split because the 9 would otherwise be read as part of the hex escape.
TEST_F(CrashReporterTest, AReportNamesTheUserSetBeforeOrAfterInit) {
    struct Case {
        const char* name;
        bool beforeInit;
        const char* id;
        const char* line;  // the report's user line; null: none
    } cases[] = {
        {"after Init", false, "1024", "\nuser: 1024\n"},
        {"before Init", true, "42", "\nuser: 42\n"},
        {"control characters are dropped", false, "7\n8\x01" "9", "\nuser: 789\n"},
        {"none", false, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Files::DeleteDirectory(tmp.Path("crashes"));
        EXPECT_EXIT(
            {
                if (c.beforeInit) CrashReporter::SetUserId(c.id);
                CrashReporter::Init(kAppId);
                if (!c.beforeInit) CrashReporter::SetUserId(c.id);
                std::abort();
            },
            ::testing::KilledBySignal(SIGABRT), "report written to");
        std::string report = OnlyReport();
        if (c.line) EXPECT_NE(report.find(c.line), std::string::npos) << report;
        else EXPECT_EQ(report.find("user:"), std::string::npos) << report;
    }
}

// The empty pattern accepts any stderr output; the evidence is that no report folder appears.
TEST_F(CrashReporterTest, WithoutInitNothingIsWritten) {
    EXPECT_EXIT(std::abort(), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_FALSE(Files::DirectoryExists(tmp.Path("crashes")));
}

}  // namespace
}  // namespace engine
