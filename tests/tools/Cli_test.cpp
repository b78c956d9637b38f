/*
 * Tests the gamepack command line in two ways: in process through RunCli() with string streams,
 * and as the real binary on a pseudo-terminal. The first test walks a table of commands and checks
 * exit codes and output text. The second builds the same source both ways, to compare the plain
 * progress lines with the live one. Each test writes its package source into a TempDir of its own.
 */
#include "Cli.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

struct Result {
    int code;
    std::string out, err;
};

// The streams are not a terminal, so this route shows the plain form of the progress output.
Result RunTool(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = gamepack::RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(Cli, HelpUsageAndExitCodes) {
    gh::test::LogCapture log;
    gh::test::TempDir dir("cli");
    dir.Write("src/bundles/data.ab/a.txt", "x");
    dir.Write("src/package.json", R"({"bootScene":"Boot"})");
    dir.Write("src/scenes/Boot.scene.json", R"({"name":"Boot","objects":[]})");
    // An asset with an extension the build does not accept, for the row that must fail.
    dir.Write("bad/bundles/data.ab/a.unknownext", "x");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string inOut, inErr;
    };
    // The rows run in order and build on each other: inspect reads the out directory of an earlier
    // build, the second keygen fails because the first wrote the key, and the signed build and
    // publish use that key pair. The codes follow a pattern: 0 for success, 1 for work that
    // failed, 2 for wrong usage.
    const Case cases[] = {
        {{"--help"}, 0, "build", ""},
        {{"build", "--help"}, 0, "--res-ver", ""},
        {{}, 2, "", "subcommand"},
        {{"build", dir.Path("src")}, 2, "", "OUT"},
        {{"frobnicate"}, 2, "", "frobnicate"},
        {{"build", dir.Path("src"), dir.Path("out"), "--res-ver", "1.0.3"}, 0, "1 bundles", ""},
        {{"build", dir.Path("bad"), dir.Path("out2")}, 1, "", "a.unknownext"},
        {{"inspect", dir.Path("out/filelist.bytes")}, 0, "file list: 2 entries", ""},
        {{"inspect", dir.Path("out/filelist.bytes"), "--as", "nonsense"}, 2, "", "--as"},
        {{"inspect", dir.Path("nothing.bytes")}, 1, "", "nothing.bytes"},
        {{"keygen"}, 2, "", "OUT"},
        {{"keygen", dir.Path("keys/release.key")}, 0, dir.Path("keys/release.key.pub"), ""},
        {{"keygen", dir.Path("keys/release.key")}, 1, "", "exists already"},
        {{"build", dir.Path("src"), dir.Path("signed"), "--update-key", dir.Path("keys/release.key")}, 1, "",
         "not an Ed25519 public key"},
        {{"build", dir.Path("src"), dir.Path("signed"), "--res-ver", "1.0.1", "--update-key",
          dir.Path("keys/release.key.pub")}, 0, "", ""},
        {{"publish", dir.Path("signed"), dir.Path("srv"), "--platform", "pc", "--sign-key",
          dir.Path("keys/release.key.pub")}, 1, "", "not an Ed25519 private key"},
        {{"publish", dir.Path("signed"), dir.Path("srv"), "--platform", "pc", "--sign-key", dir.Path("keys/release.key")},
         0, ", signed\n", ""},
    };
    for (const Case& c : cases) {
        // Names the failing row by its first two arguments, for example "build --help".
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Result r = RunTool(c.args);
        // EXPECT rather than ASSERT, so later rows still run after a mismatch.
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
    // A failed build must not leave an output directory behind.
    EXPECT_FALSE(dir.Exists("out2"));
    // The value given with --res-ver has to reach the built update.json.
    EXPECT_NE(dir.Read("out/update.json").find("1.0.3"), std::string::npos);
    // The build carries the public key, while publishing with the private key puts the signature
    // beside update.json.
    EXPECT_TRUE(dir.Exists("signed/update-public.pem"));
    EXPECT_TRUE(dir.Exists("srv/update.json.sig"));
}

// Runs the gamepack binary on a pseudo-terminal (stdout and stderr both on it) and returns
// everything it printed, or "" when it could not be started or failed.
std::string RunOnTerminal(const std::vector<std::string>& args) {
    const std::string exe = std::string(GH_BINARY_DIR) + "/tools/gamepack/gamepack";
    // execv() wants non-const pointers but does not change the strings. They point into exe and
    // args, which must outlive them. The list is built before the fork, leaving the child only the
    // exec to do.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fd = -1;
    // The child gets the terminal as its standard input, output and error; the parent reads the
    // other end through fd.
    pid_t pid = ::forkpty(&fd, nullptr, nullptr, nullptr);
    if (pid < 0) return {};
    if (pid == 0) {
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    std::string out;
    char buf[4096];
    // Linux reports an error rather than end of file once the child has closed the terminal, so
    // either one ends the loop. Reading has to come before waitpid(): a child blocked on a full
    // terminal buffer would never exit.
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal also gives the empty result, as does the 127 of a failed exec.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

TEST(Cli, ProgressIsALiveLineOnATerminalAndPlainLinesElsewhere) {
    gh::test::LogCapture log;
    gh::test::TempDir dir("cli-progress");
    // Three bundles, which is where the totals in "1/3" and "3/3" below come from.
    for (const char* b : {"a", "b", "c"}) dir.Write(std::string("src/bundles/") + b + ".ab/t.txt", b);
    dir.Write("src/package.json", R"({"bootScene":"Boot"})");
    dir.Write("src/scenes/Boot.scene.json", R"({"name":"Boot","objects":[]})");
    dir.Write("src/files/update.json", R"({"appVer":"1.1.3","resVer":"1.0.1"})");

    Result plain = RunTool({"build", dir.Path("src"), dir.Path("out")});
    ASSERT_EQ(plain.code, 0) << plain.err;
    // The first and last states are required but 2/3 is not, so output that skips it still passes.
    EXPECT_NE(plain.out.find("building: 1/3 bundles, "), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("building: 3/3 bundles, "), std::string::npos) << "the last state is shown";
    // ESC [ K erases to the end of the line, which would be noise in a file or pipe.
    EXPECT_EQ(plain.out.find("\x1b[K"), std::string::npos);
    Result published = RunTool({"publish", dir.Path("out"), dir.Path("srv"), "--platform", "pc"});
    ASSERT_EQ(published.code, 0) << published.err;
    EXPECT_NE(published.out.find("publishing: 4/4 files, "), std::string::npos) << published.out;

    const std::string live = RunOnTerminal({"build", dir.Path("src"), dir.Path("out-live")});
    // ASSERT, because an empty result means the binary did not start or failed, and the checks
    // below would say nothing useful.
    ASSERT_FALSE(live.empty());
    // The carriage return moves the cursor back to the start of the line, so each state overwrites
    // the one before.
    EXPECT_NE(live.find("\rbuilding: 3/3 bundles, "), std::string::npos) << live;
    EXPECT_NE(live.find("\x1b[K"), std::string::npos) << "redrawn in place";
    EXPECT_EQ(live.find("\nbuilding: 1/3"), std::string::npos) << "no plain lines on a terminal";
    // The closing summary must still appear after the live line.
    EXPECT_NE(live.find("built " + dir.Path("out-live")), std::string::npos) << live;
}

}  // namespace
