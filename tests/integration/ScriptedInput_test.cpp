// gamehost --input on a small package (tests/inputscript) whose scripts log, frame by frame,
// what its controls receive: a click on a button, two fingers dragging two pads at once, a
// drag and a wheel step on a scroll view, focus and pause changes. On the virtual clock the
// same script gives the same run, line for line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PackageBuilder.h"
#include "boot/AllTypes.h"
#include "integration/StartUpSupport.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

const std::string kInputSources = std::string(GH_SOURCE_DIR) + "/tests/inputscript";

std::vector<std::string> InputLines(const std::string& out) {
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("INPUT ", 0) == 0) lines.push_back(line);
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAllTypes();
        gamepack::PackageBuilder::Build(kInputSources, tmp.Path("package"), {});
    }
    // Runs gamehost on the package with a fresh data directory; returns its exit code.
    int Run(const std::string& name, const std::string& input, std::string& out) {
        HostProcess host({"--package", tmp.Path("package"), "--data", tmp.Path(name), "--virtual-time", "--frames",
                          "600", "--input", input});
        const int code = host.Wait();
        out = host.Output();
        return code;
    }
    TempDir tmp{"scriptedinput"};
};

TEST_F(ScriptedInputTest, TheSameScriptGivesTheSameRunFrameForFrame) {
    std::string first, second;
    ASSERT_EQ(Run("data1", kInputSources + "/input.json", first), 0) << first;
    ASSERT_EQ(Run("data2", kInputSources + "/input.json", second), 0) << second;
    EXPECT_NE(first.find("(the game quit)"), std::string::npos) << "the script's last entry lets the game quit\n" << first;
    const std::vector<std::string> lines = InputLines(first);
    EXPECT_EQ(lines, InputLines(second));

    // Script frame n is the game's frame n + 1 (its first frame counts 1).
    for (const char* expected : {
             "INPUT 42 Ok clicked",
             "INPUT 46 PadA down pointer 0 at 190,210",
             "INPUT 46 PadB down pointer 1 at 390,210",
             "INPUT 47 PadA begin drag pointer 0 at 190,225",
             "INPUT 47 PadB begin drag pointer 1 at 390,195",
             "INPUT 53 PadA end drag pointer 0 at 190,300",
             "INPUT 53 PadB end drag pointer 1 at 390,120",
             "INPUT 96 focus false",
             "INPUT 96 pause true",
             "INPUT 111 focus true",
             "INPUT 112 pause false",
         })
        EXPECT_TRUE(Has(lines, expected)) << expected << "\n" << first;
    // The view's drag (1.0 s, 15 frames) and its wheel step (1.5 s).
    EXPECT_TRUE(Has(lines, "INPUT 63 View scrolled to 0.989")) << first;
    EXPECT_TRUE(Has(lines, "INPUT 75 View scrolled to 0.851")) << first;
    EXPECT_TRUE(Has(lines, "INPUT 90 View scrolled to 0.923")) << first;
}

TEST_F(ScriptedInputTest, ABadScriptStopsTheRunBeforeTheGameStarts) {
    const std::string bad = tmp.Write("bad.json", R"([{"frame": 0, "kind": "click", "position": [1, 2]},
        {"time": 1, "kind": "drag", "from": [0, 0], "to": [9, 9]}])");
    std::string out;
    EXPECT_EQ(Run("data", bad, out), 2);
    EXPECT_NE(out.find("gamehost: --input " + bad + R"(: entry 1 ("drag"): "duration" is missing)"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("boot scene"), std::string::npos) << "no scene loads:\n" << out;
}

}  // namespace
}  // namespace gh::test
