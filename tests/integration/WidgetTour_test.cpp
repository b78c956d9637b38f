// The demo's widget tour, played by its input script (examples/demo/input.json) as `make run`
// does, on the virtual clock: the tutorial hook shows and its button completes it (the scripts
// save the step, the hint reports itself seen), a swipe brings the carousel to its third hero,
// who is then tapped, and the sword is dragged from the bag onto the weapon slot, which lights
// up and then shows it. The update server holds the package's own resource version, so the
// start-up is the same every time; two runs give the same tour, line for line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "PackageBuilder.h"
#include "Publisher.h"
#include "boot/AllTypes.h"
#include "integration/StartUpSupport.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

const std::string kDemo = std::string(GH_SOURCE_DIR) + "/examples/demo";

std::vector<std::string> TourLines(const std::string& out) {
    std::istringstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("WIDGETS ", 0) == 0) lines.push_back(line.substr(8));
    return lines;
}

TEST(WidgetTour, TheInputScriptPlaysTheTourTheSameWayTwice) {
    TempDir tmp{"widgettour"};
    HoldingServer server(tmp.Path("server"));
    host::RegisterAllTypes();
    gamepack::PackageBuilder::Build(DemoSources(tmp.path(), "src", server.BaseUrl()), tmp.Path("package"), {});
    gamepack::Publisher::Publish(tmp.Path("package"), tmp.Path("server"), "pc");

    auto run = [&](const std::string& data, std::string& out) {
        HostProcess host({"--package", tmp.Path("package"), "--data", tmp.Path(data), "--virtual-time", "--seconds",
                          "120", "--channel", kDemo + "/channel-sim.json", "--input", kDemo + "/input.json", "--pref",
                          "RankingDemoSeconds=13", "--pref", "DemoTour=1"});
        const int code = host.Wait();
        out = host.Output();
        return code;
    };
    std::string first, second;
    ASSERT_EQ(run("data1", first), 0) << first;
    ASSERT_EQ(run("data2", second), 0) << second;
    EXPECT_NE(first.find("(the game quit)"), std::string::npos) << "the lobby quits once the tour is complete\n" << first;

    const std::vector<std::string> expected{
        "carousel holds 5 heroes",
        "tutorial shows",
        "typewriter: Welcome back, hero. Choose your champion and arm them.",
        "saveTeach track 1 step 1 server step 101",
        "tutorial done",
        "saveGuide 7",
        "hero selected: 2 Cato",
        "hero tapped: Cato",
        "drag begins: icon showing widget_sword_icon",
        "weapon slot lights up",
        "drag ends (pointer 1); weapon slot shows widget_sword_icon",
    };
    EXPECT_EQ(TourLines(first), expected) << first;
    EXPECT_EQ(TourLines(second), TourLines(first));
    EXPECT_NE(first.find("lenth++54"), std::string::npos) << "the typewriter's own log line";
    // Before the tour, the same script scrolls the ranking list to its end and back, and the
    // grid to its last items, while the lists keep only the cells they show.
    for (const char* line : {"ranking: entries 9990..10000 of 10000 shown, 11 live cells",
                             "ranking: entries 1..11 of 10000 shown, 11 live cells",
                             "items: entries 40..60 of 60 shown"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    EXPECT_LT(first.find("ranking: entries 9990..10000"), first.find("WIDGETS carousel holds"));
}

}  // namespace
}  // namespace gh::test
