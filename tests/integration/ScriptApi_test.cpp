// The script API package (tests/scriptapi): the demo's content with scripts of its own that call
// every member of every class of the game's list, built with gamepack and run by gamehost on the
// virtual clock, through the launcher, the loader and the registration a game goes through. Its
// scripts report each member that fails by name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PackageBuilder.h"
#include "Publisher.h"
#include "boot/AllTypes.h"
#include "integration/StartUpSupport.h"
#include "support/Loopback.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

const std::string kPackageSources = std::string(GH_SOURCE_DIR) + "/tests/scriptapi";

// The lines of `out` that start with `prefix`.
std::string LinesStartingWith(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    std::string lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines += line + "\n";
    return lines;
}

TEST(ScriptApi, EveryMemberOfTheGameListAnswersFromAScript) {
    TempDir tmp{"scriptapi"};
    // The update server holds the package's own resource version: the check finds nothing new.
    HoldingServer server(tmp.Path("server"));
    // The kernel completes connections to a listening socket, which is all the package's
    // ClientSocket needs.
    TcpListener listener("127.0.0.1", 8);
    ASSERT_TRUE(listener.ok());
    host::RegisterAllTypes();
    const std::string src = DemoSources(tmp.path(), "src", server.BaseUrl(), {kPackageSources}, true);
    gamepack::PackageBuilder::Build(src, tmp.Path("package"), {});
    gamepack::Publisher::Publish(tmp.Path("package"), tmp.Path("server"), "pc");

    // Frames run as fast as they can, so waits for the network may take many game seconds: the
    // game-time limit is far off, and the process's wall-clock limit below guards the run.
    HostProcess host({"--package", tmp.Path("package"), "--data", tmp.Path("data"), "--virtual-time", "--seconds",
                      "100000", "--channel", kPackageSources + "/channel-sim.json", "--pref",
                      "ScriptApiPort=" + std::to_string(listener.Port()), "--pref", "ScriptApiHttp=" + server.BaseUrl()});
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    const std::string out = host.Output();
    const std::string done = LinesStartingWith(out, "SCRIPTAPI DONE");
    ASSERT_FALSE(done.empty()) << "the package's scripts did not finish:\n" << out;
    EXPECT_NE(done.find(" failed=0 "), std::string::npos)
        << done << LinesStartingWith(out, "SCRIPTAPI FAIL");
    EXPECT_EQ(LinesStartingWith(out, "SCRIPTAPI SKIP"), "");
}

}  // namespace
}  // namespace gh::test
