// The update screen's whole flow, state by state, against a loopback update server.
#include <gtest/gtest.h>

#include "UpdateTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "res/ResMgr.h"
#include "update/HttpDownload.h"
#include "update/UpdateDownload.h"

using engine::Files;
using host::FileVerInfo;
using host::UpdateDownload;
using namespace updtest;

namespace {

// Drives the update screen frame by frame and halts where a person or the game would take over.
// The constructor replaces three UI hooks, so a hand-over is only counted and a dialog only stored
// with its callback. Publish sets up the server side, Run shows a screen and pumps until Stopped()
// reports one of those events, and a test that answers a dialog can go on with Resume. Nothing
// here is reset between runs in one test: handOvers, the answers and shownSteps carry over unless
// the test clears them.
class UpdateFlowTest : public ::testing::Test, public UpdateFixture {
protected:
    UpdateFlowTest() {
        Ui().handOver = [this] { ++handOvers; };
        // Keeps the callback instead of calling it, so the flow stays parked on the dialog and the
        // test can check the state before answering.
        Ui().appOutdated = [this](const std::string& content, std::function<void()> ok) {
            appPrompt = content;
            appOk = std::move(ok);
        };
        // The answer takes true to download and false to refuse. Like the app dialog, it waits
        // until the test calls it.
        Ui().confirmDownload = [this](const std::string& content, std::function<void(bool)> answer) {
            downloadPrompt = content;
            downloadAnswer = std::move(answer);
        };
    }

    // Has no trailing slash, because the expected log lines and request paths add their own.
    std::string Base() const { return server.Url("/app"); }

    // Publishes a resource set on the server: manifest, file list and bundles.
    void Publish(const std::string& resVer, const std::vector<std::pair<std::string, Bytes>>& files,
                 const std::string& platform = "pc", const std::string& appVer = "1.1.3") {
        // The manifest sits directly under the base, while the list and bundles go in a folder per
        // version and platform: 1.0.2 on pc gives /app/1.0.2/pc/filelist.bytes and
        // /app/1.0.2/pc/AssetBundle/a.ab. Publishing another version therefore changes only which
        // folder the manifest points to.
        server.Put("/app/update.json", ManifestJson(appVer, resVer, Base()));
        FileVerInfo::Map list = ListOf(files);
        server.Put(fmt::format("/app/{}/{}/filelist.bytes", resVer, platform), FileVerInfo::Serialize(list));
        for (const auto& [name, bytes] : files)
            server.Put(fmt::format("/app/{}/{}/AssetBundle/{}", resVer, platform, name), bytes);
    }

    // Shows the update screen and runs frames until it hands over, asks, or quits.
    bool Run(double seconds = 20) {
        // Each call makes a fresh screen, which stands for a new start of the app on whatever the
        // writable directory holds by then.
        screen = ShowScreen();
        return Resume(seconds);
    }
    // Goes on with the same screen after a dialog is answered. The matching answered flag has to
    // be set first, or the very first check stops again.
    bool Resume(double seconds = 20) {
        return Pump([&] { return Stopped(); }, seconds);
    }
    // Both the stop condition and a sampler of the screen's texts. A text that is set and replaced
    // between two polls is not recorded.
    bool Stopped() {
        // The screen is destroyed by the hand-over; keep what it showed last.
        if (UpdateDownload* u = screen.Get()) {
            shownPercent = u->percent->GetText();
            shownDownload = u->downloadString->GetText();
            // Records changes only: a text that stays up for many frames gives one entry.
            if (shownSteps.empty() || shownSteps.back() != u->loadString->GetText())
                shownSteps.push_back(u->loadString->GetText());
        }
        // A stored dialog callback is not emptied once used, so the answered flags tell an open
        // question from a settled one. handOvers is a plain count, so a test that runs again must
        // zero it first; otherwise this is true before the new screen has done anything.
        return handOvers > 0 || Engine().IsQuitRequested() || (appOk && !appAnswered) ||
               (downloadAnswer && !downloadAnswered);
    }
    // The placeholder keeps an absent file comparable: a manifest that is absent before and after
    // a run compares equal, which the failed first install relies on.
    std::string LocalText(const char* rel) const { return Files::ReadAllText(Writable(rel)).value_or("<missing>"); }
    // Gives the paths in the order of the request log, without manifest and file list requests.
    // Empty means that no bundle was asked for since the log was last cleared.
    std::vector<std::string> BundleRequests() const {
        std::vector<std::string> out;
        for (const auto& r : server.Requests())
            if (r.path.find("/AssetBundle/") != std::string::npos) out.push_back(r.path);
        return out;
    }

    FaultServer server;
    // Goes empty when the screen object is destroyed, so Stopped() can tell that there is nothing
    // left to sample.
    engine::ObjectRef<UpdateDownload> screen;
    std::string shownPercent, shownDownload;
    std::vector<std::string> shownSteps;  // the step texts in the order they were shown
    int handOvers = 0;
    std::string appPrompt, downloadPrompt;
    std::function<void()> appOk;
    std::function<void(bool)> downloadAnswer;
    // Set by the test just before it calls the stored callback.
    bool appAnswered = false, downloadAnswered = false;
};

// kA and kA2 are both 11 bytes long, so a size comparison cannot tell the two versions apart; only
// the digest shows the change.
const Bytes kA = ToBytes("bundle a v1"), kB = ToBytes("bundle b v1"), kA2 = ToBytes("bundle a v2"),
            kC = ToBytes("bundle c new");

// The writable directory has no installed data yet, so everything comes from the package. The
// server offers the same 1.0.1 and adds nothing.
TEST_F(UpdateFlowTest, FirstInstallCopiesThePackageThenFindsNothingNewer) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}, {"sub/b.ab", kB}});
    Publish("1.0.1", {{"a.ab", kA}, {"sub/b.ab", kB}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/sub/b.ab")), kB);
    // The local manifest must match the packaged file's text exactly, not just name the same
    // version.
    EXPECT_EQ(LocalText("update.json"), Files::ReadAllText(Package("update.json")));
    EXPECT_EQ(Files::ReadAllBytes(Writable("filelist.bytes")), Files::ReadAllBytes(Package("filelist.bytes")));
    EXPECT_EQ(LocalText("Icon.png"), "icon");
    EXPECT_EQ(host::ResMgr::Inst().resVer(), "1.0.1");
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_TRUE(Logs().Contains("update url : " + Base(), engine::LogType::Log));
    EXPECT_TRUE(Logs().Contains("Local App Ver:1.1.3\tServer App Ver:1.1.3"));
    EXPECT_FALSE(screen);
    EXPECT_EQ(Logs().ErrorCount(), 0) << Logs().Dump();
}

// The packaged 1.0.3 is newer than the local 1.0.2, so a refresh runs, and only a.ab differs
// between the two lists.
TEST_F(UpdateFlowTest, PackageRefreshCopiesOnlyChangedDigests) {
    WritePackage("1.0.3", Base(), {{"a.ab", kA2}, {"sub/b.ab", kB}});
    Files::WriteAllTextAtomic(Writable("update.json"), ManifestJson("1.1.3", "1.0.2", "http://old/base"));
    FileVerInfo::Write(Writable("filelist.bytes"), ListOf({{"a.ab", kA}, {"sub/b.ab", kB}}));
    // These bytes do not match the digest recorded for sub/b.ab. Their survival shows that the
    // refresh compares list with list and does not repair an installed file whose entry is
    // unchanged.
    Files::WriteAllTextAtomic(Writable("AssetBundle/sub/b.ab"), "local b kept");
    Publish("1.0.3", {{"a.ab", kA2}, {"sub/b.ab", kB}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA2);
    EXPECT_EQ(LocalText("AssetBundle/sub/b.ab"), "local b kept");  // same digest in both lists: not copied
    EXPECT_EQ(LocalText("update.json"), Files::ReadAllText(Package("update.json")));
    EXPECT_EQ(Files::ReadAllBytes(Writable("filelist.bytes")), Files::ReadAllBytes(Package("filelist.bytes")));
    EXPECT_EQ(handOvers, 1);
}

// The local and packaged versions are both 1.0.1, and the package is still copied: an equal
// version does not skip the refresh, and without a local list no entry counts as unchanged.
TEST_F(UpdateFlowTest, RefreshWithoutALocalFileListCopiesEverythingAndMissingIconIsSkipped) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}}, /*icon=*/false);
    Files::WriteAllTextAtomic(Writable("update.json"), ManifestJson("1.1.3", "1.0.1", Base()));
    Publish("1.0.1", {{"a.ab", kA}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA);
    EXPECT_TRUE(Files::Exists(Writable("filelist.bytes")));
    EXPECT_TRUE(Logs().Contains("local file list is missing", engine::LogType::Warning));
    EXPECT_TRUE(Logs().Contains("no Icon.png", engine::LogType::Warning));
    EXPECT_FALSE(Files::Exists(Writable("Icon.png")));
    EXPECT_EQ(handOvers, 1);
}

// Local 1.0.5 is above the packaged 1.0.3, so the package must not be copied over it. The local
// a.ab differs from the packaged one, so a copy would show, and the absent Icon.png proves that
// the extra files were left alone too.
TEST_F(UpdateFlowTest, NewerWritableDirectorySkipsThePackage) {
    WritePackage("1.0.3", Base(), {{"a.ab", kA2}});
    const std::string local = ManifestJson("1.1.3", "1.0.5", Base());
    Files::WriteAllTextAtomic(Writable("update.json"), local);
    Files::WriteAllTextAtomic(Writable("AssetBundle/a.ab"), "from an update");
    Publish("1.0.5", {{"a.ab", ToBytes("from an update")}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(LocalText("AssetBundle/a.ab"), "from an update");
    EXPECT_EQ(LocalText("update.json"), local);
    EXPECT_FALSE(Files::Exists(Writable("Icon.png")));
    EXPECT_EQ(host::ResMgr::Inst().resVer(), "1.0.3");  // the packaged version until ResMgr.Init reads the local one
    EXPECT_EQ(handOvers, 1);
}

// Compared with the packaged 1.0.1, a.ab has a new digest, sub/b.ab is the same and dir/c.ab is
// new, so two of the three entries are requested. No dialog may appear: a stored question would
// end Run() with handOvers still 0.
TEST_F(UpdateFlowTest, ResourceUpdateOnALanDownloadsChangedFilesAndRecordsTheServerManifest) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}, {"sub/b.ab", kB}});
    Publish("1.0.2", {{"a.ab", kA2}, {"sub/b.ab", kB}, {"dir/c.ab", kC}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(BundleRequests(), (std::vector<std::string>{"/app/1.0.2/pc/AssetBundle/a.ab", "/app/1.0.2/pc/AssetBundle/dir/c.ab"}));
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA2);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/dir/c.ab")), kC);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/sub/b.ab")), kB);
    // Nothing of the transfer may remain: neither a resume marker, nor the download directory, nor
    // the pending copies of the two record files.
    EXPECT_FALSE(Files::Exists(Writable("AssetBundle/a.dc")));
    EXPECT_FALSE(Files::DirectoryExists(Writable("temp")));
    EXPECT_FALSE(Files::Exists(Writable("update.json.pending")));
    EXPECT_FALSE(Files::Exists(Writable("filelist.bytes.pending")));
    std::string error;
    // The record is the parsed server manifest written again through ToJson(), so the expected
    // text takes the same route instead of using the served text directly.
    auto info = host::UpdateInfo::Parse(ManifestJson("1.1.3", "1.0.2", Base()), error);
    EXPECT_EQ(LocalText("update.json"), info->ToJson());
    FileVerInfo::Map list = FileVerInfo::Read(Writable("filelist.bytes"));
    // Three entries, although two files were fetched: the local list becomes the whole server
    // list, with the unchanged bundle included.
    EXPECT_EQ(list.size(), 3u);
    // The bar's total is the sum of the listed sizes of the two fetched files (23 bytes).
    EXPECT_TRUE(shownDownload.ends_with("KB/0.02KB")) << shownDownload;
    EXPECT_EQ(Logs().ErrorCount(), 0) << Logs().Dump();
}

TEST_F(UpdateFlowTest, EachPlatformAsksItsOwnFolder) {
    for (const char* platform : {"android", "ios", "pc"}) {
        SCOPED_TRACE(platform);
        handOvers = 0;
        server.ClearRequests();
        // Without this the second platform would find 1.0.2 already installed by the first and
        // request no bundle.
        Files::DeleteDirectory(WritableDir());
        Files::CreateDirectories(WritableDir());
        // Set before the screen is shown, since the flow takes the server folder from the current
        // platform.
        engine::Platform::SetCurrent(platform);
        WritePackage("1.0.1", Base(), {{"a.ab", kA}});
        Publish("1.0.2", {{"a.ab", kA2}}, platform);
        ASSERT_TRUE(Run()) << Logs().Dump();
        EXPECT_EQ(BundleRequests(), std::vector<std::string>{fmt::format("/app/1.0.2/{}/AssetBundle/a.ab", platform)});
        EXPECT_EQ(server.RequestsFor(fmt::format("/app/1.0.2/{}/filelist.bytes", platform)).size(), 1u);
    }
}

// The two sets differ in their version number alone. The new number still has to be recorded, or
// the next start would see 1.0.2 as an update again.
TEST_F(UpdateFlowTest, ServerListEqualToTheLocalOneOnlyRecordsTheVersion) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.2", {{"a.ab", kA}});
    ASSERT_TRUE(Run());
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.2\""), std::string::npos);
    EXPECT_EQ(handOvers, 1);
}

TEST_F(UpdateFlowTest, CarrierNetworkAsksWithTheTotalAndRefusingQuits) {
    engine::Reachability::Set(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    // This is 3 * 1024 * 1024 bytes, so the prompt and the bar both show exactly 3.00MB.
    const Bytes big = Content(3145728, 1);
    Publish("1.0.2", {{"a.ab", big}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    ASSERT_TRUE(downloadAnswer);
    EXPECT_NE(downloadPrompt.find("本次更新的文件大小约为3.00MB，"), std::string::npos) << downloadPrompt;
    EXPECT_EQ(shownDownload, "0.00MB/3.00MB");
    downloadAnswered = true;
    // The answer is given outside the frame loop, and the quit request must be there as soon as
    // the callback returns.
    downloadAnswer(false);
    EXPECT_TRUE(Engine().IsQuitRequested());
    // A few more frames give a download that should not have started the chance to show up in the
    // request log.
    Engine().RunFrames(3);
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_EQ(handOvers, 0);
}

// Only the reported reachability says that there is no network. The loopback server still answers,
// so the manifest and list arrive and the question can be asked.
TEST_F(UpdateFlowTest, NoNetworkAsksTooAndConfirmingDownloads) {
    engine::Reachability::Set(engine::NetworkReachability::NotReachable);
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.2", {{"a.ab", kA2}});
    ASSERT_TRUE(Run());
    ASSERT_TRUE(downloadAnswer);
    // 11 bytes / 1024 = 0.0107, shown as 0.01KB. A small total is given in KB, unlike the 3.00MB
    // of the carrier test.
    EXPECT_NE(downloadPrompt.find("0.01KB"), std::string::npos);
    downloadAnswered = true;
    downloadAnswer(true);
    ASSERT_TRUE(Resume());
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA2);
}

// The server asks for app 1.1.4 while this one is 1.1.3. That check comes before the resource
// work: 1.0.9 is newer than the installed set too, yet its file list is not even requested.
TEST_F(UpdateFlowTest, NewerAppRequiredShowsTheDialogAndItsButtonQuits) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.9", {{"a.ab", kA2}}, "pc", "1.1.4");
    ASSERT_TRUE(Run());
    ASSERT_TRUE(appOk);
    EXPECT_EQ(appPrompt, "有新版本需要更新！");
    EXPECT_EQ(shownPercent, "100%");
    EXPECT_FALSE(Engine().IsQuitRequested());
    appAnswered = true;
    appOk();
    EXPECT_TRUE(Engine().IsQuitRequested());
    EXPECT_EQ(handOvers, 0);
    EXPECT_TRUE(server.RequestsFor("/app/1.0.9/pc/filelist.bytes").empty());
}

// The app's own version is the build setting "appVersion": an app built as 1.1.4 is not
// outdated by a server that asks for 1.1.4.
TEST_F(UpdateFlowTest, TheAppVersionIsABuildSetting) {
    engine::Settings::Override(engine::Settings::AppVersion, "1.1.4");
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.9", {{"a.ab", kA2}}, "pc", "1.1.4");
    ASSERT_TRUE(Run());
    // Equal app versions let the flow go on to the resources, so no dialog callback is stored and
    // 1.0.9 is installed.
    EXPECT_FALSE(appOk);
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(Logs().Contains("Local App Ver:1.1.4\tServer App Ver:1.1.4"));
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA2);
}

// Nothing is published on the first server, so it has no manifest to give, while the unused port
// refuses the connection. Both must lead to the second base, and if that fails as well the game
// starts on the packaged data.
TEST_F(UpdateFlowTest, ManifestMissingOrRefusedFallsBackToTheSecondBaseThenStarts) {
    FaultServer second;
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    // The packaged manifest names a primary that answers 404 and a second base.
    const std::string refused = fmt::format("http://127.0.0.1:{}/app", UnusedPort());
    struct Case {
        const char* what;
        std::string primary;
        bool secondAnswers;
    };
    const Case cases[] = {{"404 then second", Base(), true},
                          {"refused then second", refused, true},
                          {"both fail", refused, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handOvers = 0;
        second.ClearRequests();
        Files::DeleteDirectory(WritableDir());
        Files::CreateDirectories(WritableDir());
        // Replaces only the packaged manifest; the bundles and list from WritePackage stay. With
        // the writable directory emptied, this is the file that the base URLs come from.
        Files::WriteAllTextAtomic(Package("update.json"), ManifestJson("1.1.3", "1.0.1", c.primary, second.Url("/app")));
        // Takes away what an earlier case put there, so the last case finds no manifest on either
        // base.
        second.Remove("/app/update.json");
        if (c.secondAnswers) second.Put("/app/update.json", ManifestJson("1.1.3", "1.0.1", second.Url("/app")));
        ASSERT_TRUE(Run()) << Logs().Dump();
        EXPECT_EQ(handOvers, 1);
        // One request even when it fails: the second base is the last resort and is not asked
        // again in the same run.
        EXPECT_EQ(second.RequestsFor("/app/update.json").size(), 1u);
        EXPECT_TRUE(Logs().Contains("update url : " + second.Url("/app")));
        EXPECT_TRUE(Logs().Contains("下载失败：" + c.primary + "/update.json", engine::LogType::Warning));
    }
}

// The test base has no manifest to give, so the run falls through to the second base, and the
// primary is not asked at all.
TEST_F(UpdateFlowTest, TestUpdateFlagUsesTheTestBaseOnceAndFallsBackLikeNormalMode) {
    FaultServer testServer, second;
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    // Doubled braces are fmt's escape for literal ones. The manifest is written by hand here
    // because it has to name a test base as well.
    Files::WriteAllTextAtomic(
        Package("update.json"),
        fmt::format(R"({{"resVer":"1.0.1","updateUrl":"{}","updateUrl2":"{}","testUpdateUrl":"{}"}})", Base(),
                    second.Url("/app"), testServer.Url("/app")));
    second.Put("/app/update.json", ManifestJson("1.1.3", "1.0.1", second.Url("/app")));
    engine::Prefs::SetInt("TestUpdate", 1);
    ASSERT_TRUE(Run());
    // The run uses the flag up, so the next start is a normal one.
    EXPECT_FALSE(engine::Prefs::HasKey("TestUpdate"));
    EXPECT_TRUE(Logs().Contains("test update url : " + testServer.Url("/app")));
    EXPECT_EQ(testServer.RequestsFor("/app/update.json").size(), 1u);
    EXPECT_EQ(second.RequestsFor("/app/update.json").size(), 1u);  // no answer in test mode: the second base
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(handOvers, 1);
}

// A manifest that arrives but cannot be used does not stop the start: the error is logged and the
// packaged 1.0.1 is installed. In the last case the resource version 1.0.9 is readable and newer,
// but the bad app version alone rules it out.
TEST_F(UpdateFlowTest, UnusableServerManifestsStartTheGameOnTheDataAtHand) {
    struct Case {
        const char* what;
        std::string manifest;
        const char* log;
    };
    const Case cases[] = {
        {"not JSON", "<html>oops</html>", "is not usable"},
        {"version part not a number", ManifestJson("1.1.3", "1.0.x", "u"), "not a number"},
        {"app version part not a number", ManifestJson("1.b.3", "1.0.9", "u"), "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handOvers = 0;
        // The second and third cases expect the same message, so an entry left from the one before
        // would satisfy the check.
        Logs().Clear();
        Files::DeleteDirectory(WritableDir());
        Files::CreateDirectories(WritableDir());
        WritePackage("1.0.1", Base(), {{"a.ab", kA}});
        server.Put("/app/update.json", c.manifest);
        ASSERT_TRUE(Run());
        EXPECT_EQ(handOvers, 1);
        EXPECT_TRUE(Logs().Contains(c.log, engine::LogType::Error)) << Logs().Dump();
        EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.1\""), std::string::npos);
    }
}

// In both rounds the manifest is good and offers 1.0.2; only the list fails. The recorded version
// must stay at 1.0.1, or the next start would take the old bundles for the new set.
TEST_F(UpdateFlowTest, MissingOrDamagedServerFileListInstallsNothing) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.2", {{"a.ab", kA2}});
    const std::string list = "/app/1.0.2/pc/filelist.bytes";
    const Bytes damaged = {2, 0, 0, 0, 4, 'a', '.', 'a', 'b'};
    // The second round starts from what the first one left, without a wipe. This works because a
    // failed round leaves 1.0.1 in place.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        handOvers = 0;
        if (round == 0)
            server.Remove(list);
        else
            server.Put(list, damaged);
        ASSERT_TRUE(Run());
        EXPECT_EQ(handOvers, 1);
        EXPECT_TRUE(BundleRequests().empty());
        EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.1\""), std::string::npos);
    }
}

TEST_F(UpdateFlowTest, HostileServerListWritesNothingAndStartsTheGame) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    // The first list also holds a valid change to a.ab. One bad name refuses the whole list, so
    // that change must not be fetched either. The other names are an absolute path, one with
    // backslashes and one with an embedded NUL, which needs the explicit length of 7 or the string
    // would end after its third character.
    const std::vector<std::vector<std::pair<std::string, Bytes>>> lists = {
        {{"a.ab", kA2}, {"../../escape.ab", kC}},
        {{"/tmp/abs-escape.ab", kC}},
        {{"a\\..\\x.ab", kC}},
        {{std::string("nul\0.ab", 7), kC}},
    };
    for (const auto& files : lists) {
        SCOPED_TRACE(files.back().first);
        handOvers = 0;
        Logs().Clear();
        server.ClearRequests();
        Publish("1.0.2", files);
        ASSERT_TRUE(Run());
        EXPECT_EQ(handOvers, 1);
        EXPECT_TRUE(BundleRequests().empty());
        EXPECT_TRUE(Logs().Contains("not a safe relative path", engine::LogType::Error)) << Logs().Dump();
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA);
        EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.1\""), std::string::npos);
    }
    EXPECT_FALSE(Files::Exists("/tmp/abs-escape.ab"));
    // Two levels up from writable/AssetBundle is the test directory itself, where the first list's
    // name would have landed.
    EXPECT_FALSE(Dir().Exists("escape.ab"));
    EXPECT_FALSE(Dir().Exists("writable/escape.ab"));
}

// Unlike a server list, a packaged list with a bad name is not refused whole: that entry is
// skipped with an error and a.ab still installs.
TEST_F(UpdateFlowTest, HostilePackagedNamesAreSkippedAndTheRestInstalls) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    FileVerInfo::Map list = ListOf({{"../pkg-escape.ab", kC}, {"a.ab", kA}});
    // Replaces the list from WritePackage with one that has an extra entry. One level up from
    // AssetBundle is the writable directory, which is where the check below looks for it.
    FileVerInfo::Write(Package("filelist.bytes"), list);
    Publish("1.0.1", {{"a.ab", kA}});
    ASSERT_TRUE(Run());
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA);
    EXPECT_FALSE(Dir().Exists("writable/pkg-escape.ab"));
    EXPECT_TRUE(Logs().Contains("not a safe relative path; skipped", engine::LogType::Error));
    EXPECT_EQ(handOvers, 1);
}

// What an interrupted update leaves in the download directory is installed only as the
// current list's verified entry, never for being there.
TEST_F(UpdateFlowTest, LeftoverDownloadsAreNeverInstalledUnverified) {
    const Bytes ui = Content(27291, 3), news = ToBytes("news v1"), news2 = ToBytes("news v2");
    WritePackage("1.0.1", Base(), {{"ui.ab", ui}, {"news.ab", news}});
    Publish("1.0.1", {{"ui.ab", ui}, {"news.ab", news}});
    ASSERT_TRUE(Run()) << Logs().Dump();
    // A later update was cut off: 1,000 bytes of ui.ab with its marker, and a file no list names.
    host::HttpDownload::Init();
    // The marker holds the right digest, so this leftover could be resumed if ui.ab were wanted.
    // Its digest is the same in the 1.0.1 and 1.0.3 lists, however, so it is not downloaded, and
    // the cut-off copy must not reach AssetBundle.
    Files::WriteAllBytesAtomic(host::HttpDownload::DataFilePath("ui.ab"), Bytes(ui.begin(), ui.begin() + 1000));
    host::HttpDownload::WriteMarker(host::HttpDownload::MarkerPath("ui.ab"), Md5(ui));
    Files::WriteAllTextAtomic(Writable("temp/old/left.ab"), "left over");
    Files::WriteAllTextAtomic(Writable("temp/old/left.dc"), "marker");
    // The update that follows changes news.ab only.
    Publish("1.0.3", {{"ui.ab", ui}, {"news.ab", news2}});
    handOvers = 0;
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/ui.ab")), ui) << "the partial leftover replaced the good bundle";
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/news.ab")), news2);
    EXPECT_FALSE(Files::Exists(Writable("AssetBundle/old/left.ab")));
    EXPECT_FALSE(Files::Exists(Writable("AssetBundle/old/left.dc")));
    EXPECT_FALSE(Files::Exists(Writable("AssetBundle/ui.dc")));
    EXPECT_EQ(BundleRequests(), std::vector<std::string>{"/app/1.0.3/pc/AssetBundle/news.ab"});
    EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.3\""), std::string::npos);
}

// A leftover that is the current list's entry is resumed, or used as it is once its digest is
// checked; one whose bytes do not match is removed and fetched again.
TEST_F(UpdateFlowTest, LeftoverOfAListedEntryIsUsedOnlyWithItsDigest) {
    const Bytes a2 = Content(5000, 4);
    struct Case {
        const char* what;
        Bytes leftover;
        std::vector<std::string> ranges;  // what the server is asked for
    };
    // One flipped bit keeps the length at 5,000 bytes, so the file looks complete and only the
    // digest gives it away.
    Bytes wrong = a2;
    wrong[10] ^= 1;
    // The good file needs no request, the damaged one is fetched from byte 0, and the partial one
    // goes on from byte 2000. Empty ranges mean that the server was not asked for the bundle.
    const Case cases[] = {
        {"complete and right", a2, {}},
        {"complete but damaged", wrong, {"bytes=0-"}},
        {"partial", Bytes(a2.begin(), a2.begin() + 2000), {"bytes=2000-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handOvers = 0;
        server.ClearRequests();
        Files::DeleteDirectory(WritableDir());
        WritePackage("1.0.1", Base(), {{"a.ab", kA}});
        Publish("1.0.2", {{"a.ab", a2}});
        // 1.0.1 installed, then an update to 1.0.2 cut off.
        Files::Copy(Package("update.json"), Writable("update.json"));
        Files::Copy(Package("filelist.bytes"), Writable("filelist.bytes"));
        Files::Copy(Package("AssetBundle/a.ab"), Writable("AssetBundle/a.ab"));
        Files::WriteAllBytesAtomic(Writable("temp/a.ab"), c.leftover);
        host::HttpDownload::Init();
        // The marker carries the digest of the new a.ab in all three cases. It ties the leftover
        // to the current entry but does not prove that the bytes are right.
        host::HttpDownload::WriteMarker(host::HttpDownload::MarkerPath("a.ab"), Md5(a2));
        ASSERT_TRUE(Run(30)) << Logs().Dump();
        EXPECT_EQ(handOvers, 1);
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), a2);
        std::vector<std::string> ranges;
        for (const auto& r : server.RequestsFor("/app/1.0.2/pc/AssetBundle/a.ab")) ranges.push_back(r.range);
        EXPECT_EQ(ranges, c.ranges);
    }
}

TEST_F(UpdateFlowTest, NextStartResumesAnInterruptedFileFromItsMarker) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    const Bytes big = Content(300000, 2);
    Publish("1.0.2", {{"a.ab", big}, {"b.ab", kB}});
    // What a stopped app leaves behind: the first install done, half of a.ab downloaded.
    Files::WriteAllTextAtomic(Writable("update.json"), Files::ReadAllText(Package("update.json")).value());
    Files::Copy(Package("filelist.bytes"), Writable("filelist.bytes"));
    Files::Copy(Package("AssetBundle/a.ab"), Writable("AssetBundle/a.ab"));
    host::HttpDownload::Init();
    // Half of the 300,000 bytes are kept, so the resumed request has to begin at offset 150000.
    Files::WriteAllBytesAtomic(host::HttpDownload::DataFilePath("a.ab"), Bytes(big.begin(), big.begin() + 150000));
    host::HttpDownload::WriteMarker(host::HttpDownload::MarkerPath("a.ab"), Md5(big));
    ASSERT_TRUE(Run()) << Logs().Dump();
    auto reqs = server.RequestsFor("/app/1.0.2/pc/AssetBundle/a.ab");
    // A single request means that the stored half was not fetched again. The comparison with big
    // below then proves that the two halves were joined correctly.
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].range, "bytes=150000-");
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), big);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/b.ab")), kB);
    EXPECT_EQ(handOvers, 1);
}

// A bundle that cannot be written keeps the old record: the list still asks for it, the
// version is not raised, the error names the file and the OS error; the next start repairs it.
TEST_F(UpdateFlowTest, ABundleThatCannotBeWrittenKeepsTheOldRecordUntilTheNextStartRepairsIt) {
    const Bytes news2 = ToBytes("news of 1.0.3");
    struct Case {
        const char* what;
        bool firstInstall;
    } cases[] = {{"package refresh", false}, {"first install", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handOvers = 0;
        Logs().Clear();
        Files::DeleteDirectory(WritableDir());
        // A refresh needs an older set to fall back on, so 1.0.2 is installed by hand from its own
        // package before 1.0.3 replaces that package. The first install skips this and starts with
        // no record at all.
        if (!c.firstInstall) {
            WritePackage("1.0.2", Base(), {{"a.ab", kA}, {"news.ab", kB}});
            Files::Copy(Package("update.json"), Writable("update.json"));
            Files::Copy(Package("filelist.bytes"), Writable("filelist.bytes"));
            Files::WriteAllBytesAtomic(Writable("AssetBundle/a.ab"), kA);
            Files::WriteAllBytesAtomic(Writable("AssetBundle/news.ab"), kB);
        }
        // For the first install both old values stand for an absent file, so the same comparisons
        // below prove that no record was written.
        const std::string oldList = Files::ReadAllText(Writable("filelist.bytes")).value_or("");
        const std::string oldManifest = LocalText("update.json");
        WritePackage("1.0.3", Base(), {{"a.ab", kA2}, {"news.ab", news2}});
        Publish("1.0.3", {{"a.ab", kA2}, {"news.ab", news2}});
        // news.ab cannot be written: a directory stands where its copy would go.
        ASSERT_TRUE(Files::CreateDirectories(Writable("temp/news.ab/in-the-way")));
        ASSERT_TRUE(Run()) << Logs().Dump();
        EXPECT_TRUE(Logs().Contains("Installing the packaged bundle news.ab failed", engine::LogType::Error));
        // This is the operating system's text for using a directory as a file. It has to reach the
        // log, or the message would name the bundle but not the cause.
        EXPECT_TRUE(Logs().Contains("Is a directory")) << Logs().Dump();
        EXPECT_EQ(LocalText("update.json"), oldManifest) << "the version was raised over a failed install";
        EXPECT_EQ(Files::ReadAllText(Writable("filelist.bytes")).value_or(""), oldList);
        // Nothing blocks a.ab in either case, but it must not be put in place alone: it is still
        // absent after the first install and still the old version after the refresh.
        if (c.firstInstall) {
            EXPECT_FALSE(Files::Exists(Writable("AssetBundle/a.ab"))) << "the package's own bundles are used";
            EXPECT_EQ(handOvers, 1);
        } else {
            EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA) << "a mix of the two sets";
            EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/news.ab")), kB);
            EXPECT_EQ(handOvers, 1);
        }
        // The next start, with the way clear, installs the package.
        Files::DeleteDirectory(Writable("temp"));
        handOvers = 0;
        // The failed run left the old version on record, and that is what makes this start install
        // the package again.
        ASSERT_TRUE(Run()) << Logs().Dump();
        EXPECT_EQ(handOvers, 1);
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA2);
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/news.ab")), news2);
        EXPECT_EQ(LocalText("update.json"), Files::ReadAllText(Package("update.json")));
    }
}

// A server update whose second bundle cannot be put in place puts the first one back: the
// scripts never start with the new data.ab beside the old script.ab.
TEST_F(UpdateFlowTest, AFailedServerInstallPutsBackWhatItAlreadyReplaced) {
    const Bytes data1 = ToBytes("data 1.0.1"), script1 = ToBytes("script 1.0.1");
    const Bytes data2 = ToBytes("data 1.0.2"), script2 = ToBytes("script 1.0.2");
    WritePackage("1.0.1", Base(), {{"data.ab", data1}, {"script.ab", script1}});
    Publish("1.0.1", {{"data.ab", data1}, {"script.ab", script1}});
    ASSERT_TRUE(Run());
    handOvers = 0;
    Publish("1.0.2", {{"data.ab", data2}, {"script.ab", script2}});
    // script.ab cannot be replaced: a directory stands where it goes (its old copy moved aside).
    ASSERT_TRUE(Files::Move(Writable("AssetBundle/script.ab"), Writable("script.ab.kept")));
    ASSERT_TRUE(Files::CreateDirectories(Writable("AssetBundle/script.ab/in-the-way")));
    // Checks the bundle at the moment of hand-over, when the game would start, and not only after
    // the run. data1 is captured by value, so the callback does not depend on the test's local
    // variable.
    Ui().handOver = [this, data1] {
        ++handOvers;
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/data.ab")), data1) << "new data beside old scripts";
    };
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(handOvers, 1);
    EXPECT_TRUE(Logs().Contains("Installing the downloaded bundles failed", engine::LogType::Error));
    EXPECT_TRUE(Logs().Contains("old set and its record are back", engine::LogType::Error));
    EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.1\""), std::string::npos);
    // The list has to go back together with the bundles: a new list beside old bundles would tell
    // the next start that nothing has changed.
    EXPECT_EQ(FileVerInfo::Read(Writable("filelist.bytes")), ListOf({{"data.ab", data1}, {"script.ab", script1}}));
    EXPECT_FALSE(Files::Exists(Writable("update.json.pending")));
    // The next start, with the way clear, asks for both again: the verified downloads are still
    // in the download directory and, their digests checked once more, are installed.
    Files::DeleteDirectory(Writable("AssetBundle/script.ab"));
    // The directory has to be gone first, since its name is the target of this move.
    Files::Move(Writable("script.ab.kept"), Writable("AssetBundle/script.ab"));
    // The earlier hook would fail in this run, because it expects data1 while data2 is being
    // installed.
    Ui().handOver = [this] { ++handOvers; };
    handOvers = 0;
    // The failed run did request both bundles. Without the clear, those entries would hide whether
    // this run downloads anything.
    server.ClearRequests();
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/data.ab")), data2);
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/script.ab")), script2);
    EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.2\""), std::string::npos);
}

TEST_F(UpdateFlowTest, TheScreenShowsADownloadWaitingToBeTriedAgain) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.2", {{"a.ab", kA2}});
    // Replaces the plain entry from Publish with the same bytes behind a fault: the first two
    // requests fail and the third succeeds.
    server.Put("/app/1.0.2/pc/AssetBundle/a.ab", kA2, Fault{.failFirst = 2});
    ASSERT_TRUE(Run()) << Logs().Dump();
    EXPECT_EQ(handOvers, 1);
    const auto at = std::find(shownSteps.begin(), shownSteps.end(), "正在下载游戏资源包");
    ASSERT_NE(at, shownSteps.end());
    // Each failure shows its wait (1 s, then up to 2 s), and the download text comes back once
    // the download goes on. The screen is sampled once a frame, so the download text between
    // the two failures may not be seen when the second failure comes back within its frame.
    std::vector<std::string> retries;
    // Starts at the first download text and keeps the retry texts. rfind with position 0 tests for
    // a prefix and does not search further into the string.
    for (auto it = at; it != shownSteps.end(); ++it)
        if (it->rfind("下载失败，", 0) == 0) retries.push_back(*it);
    ASSERT_EQ(retries.size(), 2u) << ::testing::PrintToString(shownSteps);
    EXPECT_EQ(retries[0], "下载失败，1秒后重试");
    EXPECT_TRUE(retries[1] == "下载失败，1秒后重试" || retries[1] == "下载失败，2秒后重试") << retries[1];
    // Searches from the newest step back to the last retry. Getting lastRetry as the result means
    // not found, so the check demands that the download text was shown again after the last wait.
    const auto lastRetry = std::find(shownSteps.rbegin(), shownSteps.rend(), retries[1]);
    EXPECT_NE(std::find(shownSteps.rbegin(), lastRetry, "正在下载游戏资源包"), lastRetry)
        << ::testing::PrintToString(shownSteps);
}

// Totals are 64-bit: a set of more than 2 GiB is announced with its real size.
TEST_F(UpdateFlowTest, AServerListOfMoreThanTwoGigabytesShowsItsWholeSize) {
    engine::Reachability::Set(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    Publish("1.0.2", {{"a.ab", kA2}});
    FileVerInfo::Map list;
    // 2 * 0x7fffffff = 4,294,967,294 bytes, which rounds to 4096.00MB but does not fit in a signed
    // 32-bit total. The test publishes neither file, as the download is refused before a bundle is
    // requested.
    list.Add({"x.ab", Md5(kA2), 0x7fffffff});
    list.Add({"y.ab", Md5(kA2), 0x7fffffff});
    server.Put("/app/1.0.2/pc/filelist.bytes", FileVerInfo::Serialize(list));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(downloadAnswer);
    EXPECT_NE(downloadPrompt.find("本次更新的文件大小约为4096.00MB，"), std::string::npos) << downloadPrompt;
    EXPECT_EQ(shownDownload, "0.00MB/4096.00MB");
    downloadAnswered = true;
    downloadAnswer(false);
    EXPECT_TRUE(BundleRequests().empty());
    EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA);
}

TEST_F(UpdateFlowTest, ServerEntriesNamedLikeMarkersAreRefused) {
    WritePackage("1.0.1", Base(), {{"a.ab", kA}});
    // Both endings are refused, in a subdirectory as well. a.ab is a valid change in the same list
    // and is given up with it, which leaves 1.0.1 installed as the starting point for the next
    // name.
    for (const char* name : {"x.dc", "sub/y.dcx"}) {
        SCOPED_TRACE(name);
        handOvers = 0;
        Logs().Clear();
        Publish("1.0.2", {{"a.ab", kA2}, {name, kC}});
        ASSERT_TRUE(Run());
        EXPECT_EQ(handOvers, 1);
        EXPECT_TRUE(BundleRequests().empty());
        EXPECT_TRUE(Logs().Contains("download marker's name", engine::LogType::Error)) << Logs().Dump();
        EXPECT_EQ(Files::ReadAllBytes(Writable("AssetBundle/a.ab")), kA);
        EXPECT_NE(LocalText("update.json").find("\"resVer\":\"1.0.1\""), std::string::npos);
    }
}

}  // namespace
