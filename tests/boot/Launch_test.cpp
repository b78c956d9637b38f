/*
 * Boots the Launch component on a camera in a temporary package and checks what it leaves behind:
 * scene objects, process services, screen settings, texts and the install flag. A test first
 * prepares files, preferences or templates, then calls Boot, which writes the bundles and runs
 * frames until the start-up has gone through. Most results sit in static state, which SetUp resets
 * and cases that boot repeatedly clear by hand. Only the device report test uses a real HTTP
 * server, and so waits in wall time.
 */
#include "boot/Launch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "boot/BootFixture.h"
#include "boot/DialogBox.h"
#include "boot/Strings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/net/Reachability.h"
#include "engine/net/TlsPolicy.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/world/render/Camera.h"
#include "res/ResMgr.h"
#include "script/LuaBehaviour.h"
#include "support/HttpServer.h"
#include "update/UpdateDownload.h"
#include "view/teach/Teach.h"

namespace host {
namespace {

using engine::GameObject;
using engine::Screen;

// The values are pasted in unescaped, so they must not contain quotes or backslashes.
std::string Manifest(const std::string& resVer, const std::string& gateUrl = "") {
    return R"({"appVer":"1.1.3","resVer":")" + resVer + R"(","gateUrl":")" + gateUrl + R"("})";
}

class LaunchTest : public test::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        // These statics belong to the process and the base fixture does not reset them. A source
        // size other than 0 would keep Launch from measuring the screen again.
        LuaBehaviour::SrcResolutionWidth = 0;
        LuaBehaviour::SrcResolutionHeight = 0;
        UpdateDownload::NeedInstall = false;
        Launch::isInitCrashReport = false;
        templates = StandardDialogs();
        templates["LoginBackgroundPanel"] = R"({"name": "LoginBackgroundPanel", "layer": "UI", "rectTransform": {},
            "children": [{"name": "RepairButton", "layer": "UI", "rectTransform": {}, "components": [{"type": "Button"}]}]})";
        templates["UpdateDownload"] = R"({"name": "UpdateDownload", "layer": "UI", "rectTransform": {}})";
        // The root is called ConsolePanel although the asset is Console. The console test looks
        // for "Console", so it passes only if the object does not keep the template's name.
        templates["Console"] = R"({"name": "ConsolePanel", "layer": "UI", "rectTransform": {}})";
        chars["Zuvuve"] = R"({"name": "Zuvuve", "transform": {"position": [1, 2, 3]}})";
        // Only the package gets a manifest here. Tests that need an installed version write
        // rw/update.json themselves.
        tmp.Write("pkg/update.json", Manifest("1.0.1"));
        tmp.Write("pkg/strings.json", R"({"checkapp": "from the package"})");
    }
    void TearDown() override {
        // Launch installs the crash reporter and the TLS callback for the whole process, so they
        // are removed before the engine goes.
        engine::CrashReporter::Shutdown();
        engine::TlsPolicy::SetValidationCallback(nullptr);
        UpdateDownload::NeedInstall = false;
        BootFixture::TearDown();
    }

    // Builds the bundles, puts Launch on a camera object and runs until Go is through.
    Launch* Boot(int frames = 5) {
        // The bundles are written here and not in SetUp, so a test can still change templates and
        // chars before it boots. The camera gets its size of 5 before Launch is added, because
        // Launch may replace it.
        WriteBundles(templates, chars);
        GameObject* cam = GameObject::Create("Main Camera");
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
        Launch* launch = cam->AddComponent<Launch>();
        engine->RunFrames(frames);
        return launch;
    }
    // Searches below the given parent only, so a hit also proves where the object was attached.
    // Null means it is not there.
    static GameObject* Child(GameObject* parent, const std::string& name) {
        engine::Transform* t = parent->GetTransform()->Find(name);
        return t ? t->GetGameObject() : nullptr;
    }
    // Null before a dialog is shown, and again once the last one has been destroyed.
    DialogBox* ShownDialog() const { return lastDialog.Get(); }
    void WatchDialogs() {
        // Must be installed before Boot to catch dialogs shown during start-up. The base TearDown
        // removes it.
        DialogBox::onShow = [this](DialogBox& d) { lastDialog = &d; };
    }

    std::map<std::string, std::string> templates, chars;
    engine::Camera* camera = nullptr;
    engine::ObjectRef<DialogBox> lastDialog;
};

TEST_F(LaunchTest, FirstStartBuildsTheLoginSceneAndShowsTheUpdateScreen) {
    Launch* launch = Boot();
    EXPECT_FALSE(UpdateDownload::NeedInstall) << "no local manifest: the package-newer test is skipped";
    GameObject* background = Child(canvas, "LoginBackgroundPanel(Clone)");
    ASSERT_NE(background, nullptr);
    GameObject* zuvuve = GameObject::Find("Zuvuve");
    ASSERT_NE(zuvuve, nullptr);
    // The character stays at the root of the scene, outside the canvas, at the position its
    // template gives.
    EXPECT_EQ(zuvuve->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(zuvuve->GetTransform()->GetPosition(), engine::Vector3(1, 2, 3));
    ASSERT_TRUE(Strings::Inst);
    EXPECT_EQ(Strings::Inst->checkapp, "from the package");
    // The packaged file holds checkapp only, so a key it lacks must keep its default text.
    EXPECT_EQ(Strings::Inst->checkres, Strings().checkres);
    GameObject* screen = Child(canvas, "UpdateDownload(Clone)");
    ASSERT_NE(screen, nullptr);
    // Later siblings are drawn on top, so the update screen has to come after the background.
    EXPECT_GT(screen->GetTransform()->GetSiblingIndex(), background->GetTransform()->GetSiblingIndex());
    EXPECT_EQ(GameObject::Find("Console"), nullptr);
    EXPECT_EQ(launch->RunningTaskCount(), 0) << "Go ends after the update screen";
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(LaunchTest, ProcessServicesAndScreenOrientation) {
    // Step 4 is planted for tutorial 3, so the 0 expected below can only come from a fresh start.
    Teach::teachs = std::map<int, int>{{3, 4}};  // a progress left from before
    Boot();
    EXPECT_TRUE(Teach::IsInitialised());
    EXPECT_EQ(Teach::StepOf(3), 0) << "the launcher starts the tutorial progress afresh";
    EXPECT_TRUE(Launch::isInitCrashReport);
    EXPECT_TRUE(engine::CrashReporter::IsInitialized());
    EXPECT_TRUE(engine::TlsPolicy::HasValidationCallback());
    EXPECT_TRUE(ResMgr::needInstallProvider);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::NeverSleep);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::AutoRotation);
    EXPECT_TRUE(Screen::autorotateToLandscapeLeft());
    EXPECT_TRUE(Screen::autorotateToLandscapeRight());
    EXPECT_FALSE(Screen::autorotateToPortrait());
    EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown());
}

TEST_F(LaunchTest, PackageNewerTestComparesLocalWithPackagedResourceVersion) {
    struct Case {
        const char* local;      // null: no local manifest
        const char* packaged;
        bool needInstall;
        // In the table, 1.0.9 against 1.0.10 shows that the parts are compared as numbers, since
        // as text "1.0.10" would sort first. Equal or older packages ask for no install. A damaged
        // local manifest is logged and also asks for none.
        bool logsError;
    } cases[] = {
        {nullptr, "1.0.9", false, false},
        {"1.0.1", "1.0.2", true, false},
        {"1.0.9", "1.0.10", true, false},
        {"1.0.2", "1.0.1", false, false},
        {"1.0.2", "1.0.2", false, false},
        {"{damaged", "1.0.2", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local ? c.local : "(none)");
        // The flag is static and an earlier case may have left it true, so it is cleared before
        // each boot.
        UpdateDownload::NeedInstall = false;
        engine::Files::Delete(tmp.Path("rw/update.json"));
        if (c.local) {
            // A value starting with a brace is written as it stands, to act as a damaged file.
            // Others are version numbers and get wrapped in a valid manifest.
            std::string text = c.local[0] == '{' ? std::string(c.local) : Manifest(c.local);
            tmp.Write("rw/update.json", text);
        }
        tmp.Write("pkg/update.json", Manifest(c.packaged));
        log.Clear();
        Boot();
        EXPECT_EQ(UpdateDownload::NeedInstall, c.needInstall);
        EXPECT_EQ(log.Contains("manifest"), c.logsError) << log.Dump();
        // ResMgr learns of the flag through this function, which must agree with the flag itself.
        EXPECT_EQ(ResMgr::needInstallProvider(), c.needInstall);
    }
}

TEST_F(LaunchTest, ResolutionPreferenceAndCameraSize) {
    struct Case {
        int width, height;
        std::optional<int> resolution;  // nullopt: key missing
        int expectWidth, expectHeight;
        // Preference 0 scales both sides to 90 percent: 1920 by 1080 becomes 1728 by 972, and 1081
        // gives 972.9, rounded to 973. Values 1 and 2 keep the size. Screens narrower than 1.6 to
        // 1, such as 1590 by 1000, get an orthographic size of 490.
        float expectOrtho;
    } cases[] = {
        {1920, 1080, std::nullopt, 1920, 1080, 5},
        {1920, 1080, 0, 1728, 972, 5},
        {1920, 1081, 0, 1728, 973, 5},
        {1920, 1080, 2, 1920, 1080, 5},
        {1600, 1000, 1, 1600, 1000, 5},   // exactly 1.6 keeps the scene's size
        {1590, 1000, 1, 1590, 1000, 490},  // 1.59
        {1024, 768, 1, 1024, 768, 490},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Clearing the source size makes each case measure its own screen. Otherwise the first
        // case's size would serve for them all.
        LuaBehaviour::SrcResolutionWidth = 0;
        LuaBehaviour::SrcResolutionHeight = 0;
        Screen::SetResolution(c.width, c.height, true);
        engine::Prefs::DeleteKey("Resolution");
        if (c.resolution) engine::Prefs::SetInt("Resolution", *c.resolution);
        Boot(1);
        EXPECT_EQ(Screen::width(), c.expectWidth);
        EXPECT_EQ(Screen::height(), c.expectHeight);
        EXPECT_TRUE(Screen::fullScreen());
        // A missing key must have been stored as 1 by the boot. The fallback of -1 would show that
        // nothing was written.
        EXPECT_EQ(engine::Prefs::GetInt("Resolution", -1), c.resolution.value_or(1));
        EXPECT_EQ(camera->orthographicSize, c.expectOrtho);
        // The source size is the one before scaling, so it stays 1920 even where the screen is now
        // 1728 wide.
        EXPECT_EQ(LuaBehaviour::SrcResolutionWidth, c.width);
        EXPECT_EQ(LuaBehaviour::SrcResolutionHeight, c.height);
    }
}

TEST_F(LaunchTest, SourceResolutionIsCapturedOncePerProcess) {
    Screen::SetResolution(1920, 1080, false);
    engine::Prefs::SetInt("Resolution", 0);
    Boot(1);
    EXPECT_EQ(Screen::width(), 1728);
    // If the second boot measured the reduced screen, the 90 percent would apply twice and the
    // width would drop from 1728 to about 1555.
    Boot(1);  // a second boot scene measures nothing again
    EXPECT_EQ(LuaBehaviour::SrcResolutionWidth, 1920);
    EXPECT_EQ(Screen::width(), 1728);
    EXPECT_EQ(Screen::height(), 972);
}

TEST_F(LaunchTest, ConsoleOpensOnlyForOpenConsoleOne) {
    // The value 2 comes first on purpose: the console survives scene loads, so one opened for 1
    // would still be found in the other round.
    for (int value : {2, 1}) {
        SCOPED_TRACE(value);
        engine::Prefs::SetInt("OpenConsole", value);
        Boot();
        GameObject* console = GameObject::Find("Console");
        if (value == 1) {
            ASSERT_NE(console, nullptr);
            EXPECT_TRUE(console->IsDontDestroyOnLoad());
            EXPECT_EQ(console->GetTransform()->GetParent(), nullptr);
        } else {
            EXPECT_EQ(console, nullptr);
        }
    }
}

TEST_F(LaunchTest, NoNetworkShowsTheDialogWhoseButtonQuits) {
    // Must be set before Boot, as the launcher decides during start-up whether to show the update
    // screen or this dialog.
    engine::Reachability::Set(engine::NetworkReachability::NotReachable);
    WatchDialogs();
    Boot();
    ASSERT_NE(ShownDialog(), nullptr);
    EXPECT_EQ(ShownDialog()->TemplateName(), "NotReachableDialogBox");
    EXPECT_EQ(ShownDialog()->ContentText(), "no network") << "no content text: the template's own";
    EXPECT_EQ(Child(canvas, "UpdateDownload(Clone)"), nullptr);
    EXPECT_FALSE(Strings::Inst) << "the texts are only loaded with a network";
    EXPECT_FALSE(engine->IsQuitRequested());
    // The frames run by Boot have already wired the dialog, so it can be answered at once.
    ASSERT_TRUE(ShownDialog()->Answer(true));
    EXPECT_TRUE(engine->IsQuitRequested());
}

TEST_F(LaunchTest, RepairAsksThenDeletesOnlyTheLocalManifestAndAsksForARestart) {
    struct Case {
        bool localManifest;
        // The third case confirms a repair with no manifest to delete, which must lead to the
        // restart dialog just the same.
        bool confirm;
    } cases[] = {{true, false}, {true, true}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.localManifest << c.confirm);
        // All cases share one directory, so the manifest left by the case before is removed first.
        engine::Files::Delete(tmp.Path("rw/update.json"));
        if (c.localManifest) tmp.Write("rw/update.json", Manifest("1.0.1"));
        tmp.Write("rw/filelist.bytes", "keep");
        WatchDialogs();
        Boot();
        GameObject* background = Child(canvas, "LoginBackgroundPanel(Clone)");
        ASSERT_NE(background, nullptr);
        ASSERT_TRUE(PressChild(background, "RepairButton"));
        ASSERT_NE(ShownDialog(), nullptr);
        EXPECT_EQ(ShownDialog()->TemplateName(), "RepairDialogBox");
        DialogBox* first = ShownDialog();
        // One frame wires the first dialog. The frame after the answer removes it, so that a
        // refusal leaves ShownDialog null, and wires the restart dialog if there is one.
        engine->RunFrames(1);
        ASSERT_TRUE(first->Answer(c.confirm));
        engine->RunFrames(1);
        // The manifest survives only if it was there and the repair was refused, which is the
        // first case alone.
        EXPECT_EQ(tmp.Exists("rw/update.json"), c.localManifest && !c.confirm);
        EXPECT_TRUE(tmp.Exists("rw/filelist.bytes")) << "nothing else is deleted";
        if (!c.confirm) {
            EXPECT_EQ(ShownDialog(), nullptr) << "a refusal does nothing";
            continue;
        }
        ASSERT_NE(ShownDialog(), nullptr);
        EXPECT_EQ(ShownDialog()->TemplateName(), "RepairDialogBox2");
        ASSERT_TRUE(ShownDialog()->Answer(true));
        EXPECT_TRUE(engine->IsQuitRequested());
    }
}

TEST_F(LaunchTest, MissingBackgroundOrCharacterDoesNotStopTheStartUp) {
    templates.erase("LoginBackgroundPanel");
    chars.clear();
    // Another character keeps the set of character bundles from being empty, so it is Zuvuve alone
    // that is missing.
    chars["Other"] = R"({"name": "Other"})";
    Boot();
    EXPECT_EQ(Child(canvas, "LoginBackgroundPanel(Clone)"), nullptr);
    EXPECT_EQ(GameObject::Find("Zuvuve"), nullptr);
    EXPECT_NE(Child(canvas, "UpdateDownload(Clone)"), nullptr);
}

TEST_F(LaunchTest, UnreadableStringsUseTheDefaults) {
    // Removes the file SetUp wrote. The launcher must log the failure, take the built-in texts and
    // still reach the update screen.
    engine::Files::Delete(tmp.Path("pkg/strings.json"));
    Boot();
    ASSERT_TRUE(Strings::Inst);
    EXPECT_EQ(Strings::Inst->checkapp, Strings().checkapp);
    EXPECT_TRUE(log.Contains("strings.json")) << log.Dump();
    EXPECT_NE(Child(canvas, "UpdateDownload(Clone)"), nullptr);
}

TEST_F(LaunchTest, WritableStringsOverrideThePackagedOnes) {
    // Both directories now hold a strings.json with a different checkapp, and the writable one has
    // to win.
    tmp.Write("rw/strings.json", R"({"checkapp": "from an update"})");
    Boot();
    ASSERT_TRUE(Strings::Inst);
    EXPECT_EQ(Strings::Inst->checkapp, "from an update");
}

TEST_F(LaunchTest, PackageDirectoryAsAUrlIsReadThroughWebRequests) {
    tmp.Write("pkg/channel.json", R"({"channel": "url"})");
    tmp.Write("rw/update.json", Manifest("1.0.1"));
    tmp.Write("pkg/update.json", Manifest("1.0.2"));
    // Switched only after the files are written, which still goes through plain paths. The same
    // directory is then read as a URL.
    engine::Paths::SetPackageDir("file://" + tmp.Path("pkg"));
    ASSERT_TRUE(engine::Paths::PackageDirIsUrl());
    // Reading through web requests is spread over more frames than reading files, so this boot
    // gets 20 instead of 5.
    Boot(20);
    // Installed 1.0.1 against packaged 1.0.2 sets the flag only if the packaged manifest really
    // arrived through the URL.
    EXPECT_TRUE(UpdateDownload::NeedInstall) << log.Dump();
    ASSERT_TRUE(Launch::ChannelConfig());
    EXPECT_EQ(*Launch::ChannelConfig(), R"({"channel": "url"})");
    ASSERT_TRUE(Strings::Inst);
    EXPECT_EQ(Strings::Inst->checkapp, "from the package");
    EXPECT_NE(Child(canvas, "UpdateDownload(Clone)"), nullptr);
}

TEST_F(LaunchTest, MissingChannelFileIsPassedOverInSilence) {
    Boot();
    // The default package has no channel.json, so the configuration stays empty and no error may
    // be logged.
    EXPECT_FALSE(Launch::ChannelConfig());
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

// A local gate that keeps the last body posted to it. The handler does not run on the test's
// thread, so body is guarded by the mutex and posts is atomic.
class DeviceReportServer {
public:
    DeviceReportServer() {
        http.server().Post("/gate", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> l(mutex);
            body = req.body;
            ++posts;
            res.set_content("ok", "text/plain");
        });
        http.Start();
    }
    std::string Url() const { return http.Url("/gate"); }
    std::mutex mutex;
    std::string body;
    std::atomic<int> posts{0};
    gh::test::HttpServer http;  // last: it stops before what its handler touches goes
};

TEST_F(LaunchTest, SendDeviceIdPostsTheIdentifierToTheGate) {
    DeviceReportServer gate;
    // In the first round only the package has a manifest and its gate is used. In the second the
    // local manifest names the gate and the package names an address the server does not serve, so
    // a single post proves that the local one wins.
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        gate.posts = 0;
        engine::Files::Delete(tmp.Path("rw/update.json"));
        tmp.Write("pkg/update.json", Manifest("1.0.1", local ? "http://127.0.0.1:1/unused" : gate.Url()));
        if (local) tmp.Write("rw/update.json", Manifest("1.0.1", gate.Url()));
        Launch* launch = Boot();
        // The test starts the task itself. As exactly one post is expected, the boot before it
        // must not send a report of its own.
        launch->StartTask(launch->SendDeviceId());
        // The reply comes from a real server, so frames run until the task ends or the wall-time
        // limit passes.
        ASSERT_TRUE(RunUntilReal([&] { return launch->RunningTaskCount() == 0; })) << log.Dump();
        EXPECT_EQ(gate.posts.load(), 1);
        std::lock_guard<std::mutex> l(gate.mutex);
        EXPECT_EQ(gate.body, "{func=\"savedevice\",\"device\":\"" + LuaBehaviour::GetDeviceId() + "\"}");
    }
}

}  // namespace
}  // namespace host
