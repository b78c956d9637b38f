// Whole start-up flows of gamehost on the demo package: first install, server check, update,
// dialogs, kills and restarts, the package read over HTTP. Each test runs gamehost as a child
// process against servers on loopback ports it starts and stops itself.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "PackageBuilder.h"
#include "DevServer.h"
#include "integration/StartUpSupport.h"
#include "engine/asset/Texture2D.h"
#include "engine/platform/Files.h"
#include "support/QrDecode.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

namespace fs = std::filesystem;

// The two greetings differ only in their last digit, so a search for one cannot match the other;
// the one that turns up tells which script set ran.
const std::string kGreeting101 = "greetings from the lobby of resource version 1.0.1";
const std::string kGreeting102 = "greetings from the lobby of resource version 1.0.2";
// Mostly looked for to be absent: a start that was killed, refused or stopped by a dialog must not
// have printed it.
const std::string kScriptsStarted = "hello from Main";
const std::string kQuit = "(the game quit)";
const std::string kEffectHidden = "effect pool: eff_lobby_spark(Clone) back, idle on layer Hide";
const std::string kShareUrl = "https://example.com/invite?room=demo-lobby&from=demo-player";


// googletest makes a new fixture object for each test, so no test sees another's directories. The
// built package, the server directories and the data directory all lie under one temporary root; a
// test that loops over cases clears only the data directory and keeps the build.
class StartUp : public ::testing::Test {
protected:
    std::string Data() const { return tmp.Path("data"); }
    // The local manifest's resource version, "" when there is none.
    std::string LocalResVer() const {
        if (!tmp.Exists("data/update.json")) return "";
        // Exceptions are switched off here, so a broken file gives a discarded value, which
        // is_object() turns down.
        nlohmann::json j = nlohmann::json::parse(tmp.Read("data/update.json"), nullptr, false);
        // "?" stands for a manifest that is there but cannot be parsed or has no string resVer.
        // Keeping it apart from "" means a test that expects nothing installed cannot pass on a
        // damaged file.
        return j.is_object() && j.contains("resVer") && j["resVer"].is_string() ? j["resVer"].get<std::string>() : "?";
    }

    // Locals of a test body are destroyed before fixture members, so child processes and servers
    // are gone before this directory object is.
    TempDir tmp{"startup"};
};

TEST_F(StartUp, FirstInstallThenUpdateThenScriptsOfTheNewSet) {
    // The server comes first because the build writes its base URL into the packages. Its
    // directory is filled afterwards by DemoBuild::Make, before a host asks for anything.
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    HostProcess host(HostProcess::Args(demo.package, Data()));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    const std::string out = host.Output();
    // The two progress texts mean "unpacking the game resource package" (the first install) and
    // "downloading the game resource package" (the update), so this run must go through both
    // stages.
    EXPECT_NE(out.find("正在解压游戏资源包"), std::string::npos) << out;
    EXPECT_NE(out.find("正在下载游戏资源包"), std::string::npos) << out;
    EXPECT_NE(out.find(kGreeting102), std::string::npos) << out;
    EXPECT_NE(out.find(kQuit), std::string::npos);
    EXPECT_EQ(LocalResVer(), "1.0.2");
    EXPECT_TRUE(tmp.Exists("data/AssetBundle/news.ab"));
    EXPECT_FALSE(tmp.Exists("data/temp")) << "the download directory is gone after the install";
    EXPECT_EQ(out.find("\x1b[K"), std::string::npos) << "in a pipe progress comes as plain lines";
    // The leading newline matters: it shows that a progress report starts its own line, where the
    // terminal test expects a carriage return in the same place.
    EXPECT_NE(out.find("\n正在下载游戏资源包 ["), std::string::npos) << out;
    EXPECT_NE(out.find("\n正在下载游戏资源包 [####################] 100%"), std::string::npos) << "the last state is shown";

    // A second start finds nothing newer and goes straight to the scripts.
    HostProcess again(HostProcess::Args(demo.package, Data()));
    // It shares the data directory with the first run, whose manifest now says 1.0.2 like the
    // server's, so the download text must be missing.
    ASSERT_EQ(again.Wait(), 0) << again.Output();
    EXPECT_EQ(again.Output().find("正在下载游戏资源包"), std::string::npos) << again.Output();
    EXPECT_NE(again.Output().find(kGreeting102), std::string::npos);
}

TEST_F(StartUp, KilledDuringTheDownloadFinishesOnTheNextStart) {
    // The server sends half of script.ab and then hangs, so the kill lands inside the download
    // whatever the machine's speed.
    HoldingServer server(tmp.Path("server"), "script.ab");
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    {
        HostProcess host(HostProcess::Args(demo.package, Data()));
        ASSERT_TRUE(server.WaitUntilHolding()) << host.Output();
        host.Kill(SIGKILL);
        // A signalled child reports 128 plus the signal: SIGKILL is 9, so 137. The signal cannot
        // be caught, so the host gets no chance to tidy up its data directory.
        EXPECT_EQ(host.Wait(), 128 + SIGKILL);
        EXPECT_EQ(host.Output().find(kScriptsStarted), std::string::npos) << host.Output();
        EXPECT_EQ(LocalResVer(), "1.0.1") << "the installed set is still the package's";
    }
    // Needed before the second start: with the file still held, that host would stall at the same
    // half and Wait would give up with -1 after its 120 seconds.
    server.Release();
    HostProcess host(HostProcess::Args(demo.package, Data()));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    EXPECT_NE(host.Output().find(kGreeting102), std::string::npos) << host.Output();
    EXPECT_EQ(host.Output().find(kGreeting101), std::string::npos);
    EXPECT_EQ(LocalResVer(), "1.0.2");
}

TEST_F(StartUp, KilledDuringTheInstallNeverStartsOnAHalfInstalledSet) {
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    {
        HostProcess host(HostProcess::Args(demo.package, Data()));
        // The kill follows the first sight of the unpacking text, and how far the install has come
        // by then varies from run to run. That is why nothing is asserted about the manifest until
        // the next start has finished.
        ASSERT_TRUE(host.WaitForOutput("正在解压游戏资源包")) << host.Output();
        host.Kill(SIGKILL);
        EXPECT_EQ(host.Wait(), 128 + SIGKILL);
        EXPECT_EQ(host.Output().find(kScriptsStarted), std::string::npos) << host.Output();
    }
    HostProcess host(HostProcess::Args(demo.package, Data()));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    const std::string out = host.Output();
    EXPECT_NE(out.find(kGreeting102), std::string::npos) << out;
    EXPECT_EQ(out.find(kGreeting101), std::string::npos);
    EXPECT_EQ(LocalResVer(), "1.0.2");
}

TEST_F(StartUp, ASecondGamehostOnTheSameDataDirectoryExitsAtOnceNamingTheHolder) {
    // Holding script.ab keeps the first host alive in its download, and so in possession of the
    // data directory, while the second one tries to start.
    HoldingServer server(tmp.Path("server"), "script.ab");
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    HostProcess first(HostProcess::Args(demo.package, Data()));
    ASSERT_TRUE(server.WaitUntilHolding()) << first.Output();
    HostProcess second(HostProcess::Args(demo.package, Data()));
    // The 10 second limit is what checks "at once": a second host that waited for the directory
    // would give -1 here instead of 2.
    EXPECT_EQ(second.Wait(10), 2) << second.Output();
    const std::string out = second.Output();
    // The message names the resolved path, so the expected one is resolved too, in case the
    // temporary root is reached through a symbolic link. canonical() throws on a missing path; the
    // first host has created the directory by now.
    EXPECT_NE(out.find(fs::canonical(Data()).string() + " is in use by another gamehost (pid " +
                       std::to_string(first.Pid()) + ")"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("boot scene"), std::string::npos) << "it went on";
    // Another directory is no one's: a gamehost there runs.
    HostProcess elsewhere(HostProcess::Args(demo.package, tmp.Path("other-data"), {"--reachability", "none"}));
    // With no network this host ends at its dialog with exit code 0. Had it gone on to the update,
    // it would have hung on the script.ab that is still held.
    EXPECT_EQ(elsewhere.Wait(), 0) << elsewhere.Output();
    // The holder goes on undisturbed, and once it is gone the directory is free again.
    server.Release();
    // The first host must have ended before the next one starts, or the directory would still
    // count as in use.
    ASSERT_EQ(first.Wait(), 0) << first.Output();
    EXPECT_NE(first.Output().find(kGreeting102), std::string::npos);
    HostProcess after(HostProcess::Args(demo.package, Data()));
    EXPECT_EQ(after.Wait(), 0) << after.Output();
}

TEST_F(StartUp, CarrierNetworkAsksBeforeTheDownload) {
    struct Case {
        const char* answer;
        // True when the answer lets the update run. A refusal quits the game without starting even
        // the old scripts, and leaves the package's 1.0.1 installed.
        bool updated;
    } cases[] = {{"yes", true}, {"no", false}};
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The "yes" case leaves 1.0.2 installed; without this, the "no" case would find nothing
        // newer and no dialog would appear.
        fs::remove_all(Data());
        HostProcess host(HostProcess::Args(demo.package, Data(), {"--reachability", "carrier", "--answer", c.answer}));
        ASSERT_EQ(host.Wait(), 0) << host.Output();
        const std::string out = host.Output();
        // The expected text stops just before the size, because the number depends on the built
        // bundles; the next check covers only the unit and the words after it.
        EXPECT_NE(out.find("gamehost: dialog \"DialogBoxYesNo\": 检测到游戏当前版本需要更新，本次更新的文件大小约为"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("KB，点击确认"), std::string::npos) << "the total in the message";
        EXPECT_EQ(out.find("<color="), std::string::npos) << "tags are not printed";
        EXPECT_EQ(out.find(kGreeting102) != std::string::npos, c.updated) << out;
        EXPECT_EQ(out.find(kScriptsStarted) != std::string::npos, c.updated);
        EXPECT_NE(out.find(kQuit), std::string::npos);
        EXPECT_EQ(LocalResVer(), c.updated ? "1.0.2" : "1.0.1");
    }
}

TEST_F(StartUp, OnATerminalProgressIsOneLiveLineAndTheUserAnswers) {
    struct Case {
        // A bare Enter confirms; "n" and Enter refuses.
        const char* keys;
        bool updated;
    } cases[] = {{"\n", true}, {"n\n", false}};
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.updated ? "Enter" : "n, Enter");
        fs::remove_all(Data());
        // The last argument puts the host on a pseudo-terminal, and no --answer is passed, so the
        // dialog has to be answered by typed keys.
        HostProcess host(HostProcess::Args(demo.package, Data(), {"--reachability", "carrier"}), true);
        ASSERT_TRUE(host.WaitForOutput("gamehost: press Enter to confirm, n and Enter to refuse")) << host.Output();
        host.Type(c.keys);
        ASSERT_EQ(host.Wait(), 0) << host.Output();
        const std::string out = host.Output();
        EXPECT_NE(out.find("gamehost: dialog \"DialogBoxYesNo\""), std::string::npos) << out;
        EXPECT_EQ(out.find("(--answer)"), std::string::npos) << "the user answered, not the option";
        EXPECT_EQ(out.find(kGreeting102) != std::string::npos, c.updated) << out;
        EXPECT_EQ(LocalResVer(), c.updated ? "1.0.2" : "1.0.1");
        // The progress is redrawn in place: a carriage return, the line, erase to its end.
        EXPECT_NE(out.find("\r检查游戏资源包更新 ["), std::string::npos) << out;
        // A refused update downloads nothing, so its progress line can be demanded only from the
        // confirmed case.
        if (c.updated) {
            EXPECT_NE(out.find("\r正在下载游戏资源包 ["), std::string::npos) << out;
            EXPECT_NE(out.find("\r正在下载游戏资源包 [####################] 100%"), std::string::npos) << out;
        }
        // Nothing is ever printed onto the live line: after each drawing ("<line>ESC[K") comes
        // a carriage return (the next drawing, an erase for a log message, or the line's end);
        // only an erase ("\rESC[K") is followed by text.
        if (c.updated) {
            EXPECT_NE(out.find("download : "), std::string::npos) << "log messages came while the line was live";
        }
        // ESC[K is three characters long, so the character after it is at + 3. In
        // "\r<line>ESC[K\r" that is a carriage return and passes; in "\r<line>ESC[Ktext" it is "t"
        // and fails. A drawing that ends the output fails as well, since substr then gives "".
        for (std::size_t at = out.find("\x1b[K"); at != std::string::npos; at = out.find("\x1b[K", at + 1)) {
            // A carriage return right before the sequence marks a bare erase, after which text may
            // follow. The at > 0 test keeps the index from running below the start.
            if (at > 0 && out[at - 1] == '\r') continue;
            // On a failure this prints up to 80 characters before the sequence and about as many
            // after it.
            EXPECT_EQ(out.substr(at + 3, 1), "\r") << out.substr(at > 80 ? at - 80 : 0, 160);
        }
    }
}

// The lobby's presentation on the virtual clock: the hero's attack by its base name and the
// return to idle, the hit flash from double red back to white, the fade out and back in with one
// callback each, the portrait's camera and render texture, and the boss bar's divider lines.
TEST_F(StartUp, TheLobbyHeroAttacksFlashesFadesAndShowsInAPortrait) {
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    HostProcess host(HostProcess::Args(demo.package, Data(), {"--virtual-time"}));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    const std::string out = host.Output();
    // The order counts as well as the text. In the boss bar line, 1000 hp in segments of 100 makes
    // 10 segments, 500 px in all at 50 px each.
    const char* lines[] = {
        "hero: Play('attack') runs attack_1 (true) for 0.6 s",
        "portrait: LobbyHero(Clone) on layer SkillUI, shown through a 256x256 render texture",
        "boss bar: 1000 hp in segments of 100, a divider every 50 px, 2 px wide",
        "hero: back to idle by itself after 0.6",
        "hero: hit flash starts at (2.00, 1.00, 0.80, 1.00)",
        "hero: hit flash over at (1.00, 1.00, 1.00, 1.00)",
        "hero: faded out to alpha 0.00",
        "hero: faded back in to alpha 1.00 (callbacks: 1 out, 1 in)",
    };
    std::size_t at = 0;
    for (const char* line : lines) {
        // Each search starts at the previous match, so a line printed too early counts as missing.
        // A line that is not found leaves the position alone, and the later ones are still
        // checked.
        std::size_t found = out.find(line, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        if (found != std::string::npos) at = found;
    }
    // The text means "animation not found".
    EXPECT_EQ(out.find("未找到动画"), std::string::npos) << out;
    EXPECT_EQ(out.find("no receiver"), std::string::npos) << out;
    EXPECT_NE(out.find(kQuit), std::string::npos);
}

TEST_F(StartUp, TheDemosContentGivesTheSharePictureAndHidesIdleEffects) {
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    HostProcess host(HostProcess::Args(demo.package, Data()));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    const std::string out = host.Output();
    // The package's layer table reached the engine: the pool hides its effect on "Hide".
    EXPECT_NE(out.find(kEffectHidden), std::string::npos) << out;
    EXPECT_EQ(out.find("Layer -1"), std::string::npos) << out;
    // The share camera of the package's template renders into its render texture asset.
    EXPECT_NE(out.find("channel: share camera renders into 640x360"), std::string::npos) << out;
    // The ranking screen's lists filled their first cells from their scripts.
    EXPECT_NE(out.find("ranking: entries 1..11 of 10000 shown, 11 live cells"), std::string::npos) << out;
    // Only the visible entries have cells: 18 for 60 items here, 11 for 10000 ranking entries
    // above.
    EXPECT_NE(out.find("items: entries 1..18 of 60 shown, 18 live cells"), std::string::npos) << out;
    EXPECT_EQ(out.find("_ShareImage NameCanvas"), std::string::npos) << out;
    ASSERT_TRUE(tmp.Exists("data/share.png")) << out;
    // The whole decoded text is compared, so a cut or altered query string fails too.
    EXPECT_EQ(DecodeQr(tmp.Path("data/share.png")), kShareUrl);
    // The picture shows the template's canvas as its camera draws it: the banner and its stripe
    // over the camera's clear colour, left of the QR block.
    {
        auto bytes = engine::Files::ReadAllBytes(tmp.Path("data/share.png"));
        ASSERT_TRUE(bytes);
        std::string error;
        auto pic = engine::Texture2D::Decode(*bytes, error);
        ASSERT_TRUE(pic) << error;
        // An assertion rather than an expectation: at another size the fixed coordinates below
        // would point at other parts of the picture.
        ASSERT_EQ(pic->Width(), 640);
        EXPECT_EQ(pic->GetPixel32(30, 200), (engine::Color32{41, 56, 107, 255}));    // banner
        EXPECT_EQ(pic->GetPixel32(200, 331), (engine::Color32{237, 158, 46, 255}));  // stripe
        EXPECT_EQ(pic->GetPixel32(10, 10), (engine::Color32{242, 224, 179, 255}));   // the camera's clear
    }
    EXPECT_NE(out.find(kQuit), std::string::npos);

    // A package whose layer table was damaged after the build does not start.
    const fs::path description = fs::path(demo.package) / "package.json";
    // Opening the stream truncates the file, and the temporary is destroyed at the end of this
    // statement, so the new text is on disk before the next host reads it. Two layers share one
    // name, which leaves a lookup by name ambiguous.
    std::ofstream(description) << R"({"bootScene": "Boot", "layers": {"8": "Hide", "9": "Hide"}})";
    HostProcess damaged(HostProcess::Args(demo.package, Data()));
    // The data directory still holds the complete install of the run above, yet the host must
    // refuse. Exit code 1 is distinct from the 2 given for a directory in use.
    EXPECT_EQ(damaged.Wait(), 1) << damaged.Output();
    EXPECT_NE(damaged.Output().find("\"layers\": layers 8 and 9 are both named 'Hide'"), std::string::npos)
        << damaged.Output();
    EXPECT_EQ(damaged.Output().find(kScriptsStarted), std::string::npos);
}

TEST_F(StartUp, OutdatedAppShowsTheDialogAndQuits) {
    // This directory offers the same 1.0.2 resources but asks for app version 1.1.4.
    HoldingServer server(tmp.Path("server-app"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    HostProcess host(HostProcess::Args(demo.package, Data()));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    const std::string out = host.Output();
    EXPECT_NE(out.find("gamehost: dialog \"DialogBox\": 有新版本需要更新！"), std::string::npos) << out;
    EXPECT_NE(out.find("Server App Ver:1.1.4"), std::string::npos);
    EXPECT_EQ(out.find(kScriptsStarted), std::string::npos);
    EXPECT_NE(out.find(kQuit), std::string::npos);
    // The package's own set was installed before the server check stopped the start, and none of
    // the newer resources were taken.
    EXPECT_EQ(LocalResVer(), "1.0.1");
}

TEST_F(StartUp, NoNetworkShowsTheDialogAndQuits) {
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    HostProcess host(HostProcess::Args(demo.package, Data(), {"--reachability", "none"}));
    ASSERT_EQ(host.Wait(), 0) << host.Output();
    EXPECT_NE(host.Output().find("gamehost: dialog \"NotReachableDialogBox\""), std::string::npos) << host.Output();
    EXPECT_EQ(host.Output().find(kScriptsStarted), std::string::npos);
    // "" means there is no manifest at all, so the network check comes before the first install;
    // the outdated app, in contrast, ends with 1.0.1 in place.
    EXPECT_EQ(LocalResVer(), "") << "nothing was installed";
}

TEST_F(StartUp, PackageDirectoryGivenAsAUrl) {
    HoldingServer server(tmp.Path("server"));
    DemoBuild demo = DemoBuild::Make(tmp.path(), server.BaseUrl());
    // The package gets a server of its own, apart from the update server, so both the first
    // install and the update run over HTTP in the first pass.
    gamepack::DevServer packageServer(demo.package, "/pkg");
    // Port 0 lets the system pick a free port, so Port() is read only after the start.
    ASSERT_TRUE(packageServer.Start(0));
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(packageServer.Port()) + "/pkg/",
                                   "file://" + demo.package}) {
        SCOPED_TRACE(url);
        // Each URL form has to do a first install of its own; files left by the HTTP pass would
        // otherwise satisfy the ui.ab check for the file URL.
        fs::remove_all(Data());
        HostProcess host(HostProcess::Args(url, Data()));
        ASSERT_EQ(host.Wait(), 0) << host.Output();
        const std::string out = host.Output();
        EXPECT_NE(out.find("boot scene \"Boot\""), std::string::npos) << out;
        EXPECT_NE(out.find(kGreeting102), std::string::npos) << out;
        EXPECT_EQ(LocalResVer(), "1.0.2");
        EXPECT_TRUE(tmp.Exists("data/AssetBundle/ui.ab")) << "the first install copied through web requests";
        EXPECT_NE(out.find("scene \"Lobby\" loaded"), std::string::npos) << "built-in scenes load from the URL too";
        EXPECT_NE(out.find(kEffectHidden), std::string::npos) << "the layer table comes from the URL too";
        EXPECT_NE(out.find(kQuit), std::string::npos);
    }
}

}  // namespace
}  // namespace gh::test
