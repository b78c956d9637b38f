#include "Cli.h"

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

Result RunTool(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = gamepack::RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(Cli, HelpUsageAndExitCodes) {
    gh::test::LogCapture log;
    gh::test::TempDir dir("cli");
    dir.Write("src/bundles/data.ab/a.txt", "x");
    dir.Write("bad/bundles/data.ab/a.unknownext", "x");
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string inOut, inErr;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Result r = RunTool(c.args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
    }
    EXPECT_FALSE(dir.Exists("out2"));
    EXPECT_NE(dir.Read("out/update.json").find("1.0.3"), std::string::npos);
}

}  // namespace
