/*
 * Checks the launcher's side of the update process: the texts it supplies, the questions it asks
 * through dialogs, and the hand-over to the game scripts. Dialogs are caught through
 * DialogBox::onShow and answered from the test, and the callbacks record what came back. HandOver
 * changes process-wide state, namely ResMgr, LuaMgr and its workDir, which the tests put back.
 */
#include "boot/LaunchUpdateUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boot/BootFixture.h"
#include "boot/DialogBox.h"
#include "boot/Strings.h"
#include "engine/platform/Settings.h"
#include "res/ResMgr.h"
#include "script/LuaMgr.h"
#include "update/UpdateVerifier.h"

namespace host {
namespace {

using Text = UpdateUi::Text;

class LaunchUpdateUiTest : public test::BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        // The hook stores each new dialog in shown, so Answer always speaks to the latest one.
        DialogBox::onShow = [this](DialogBox& d) { shown = &d; };
    }
    void TearDown() override {
        // HandOver brings LuaMgr to life, and it has to go before the base class destroys ResMgr
        // and the engine.
        LuaMgr::DestroyInstance();
        BootFixture::TearDown();
    }
    // The dialog last shown, wired and answered.
    bool Answer(bool confirm) {
        // A dialog refuses answers until its first frame has wired the buttons.
        engine->RunFrames(1);
        DialogBox* d = shown.Get();
        return d && d->Answer(confirm);
    }

    LaunchUpdateUi ui;
    engine::ObjectRef<DialogBox> shown;
};

TEST_F(LaunchUpdateUiTest, EveryTextIsTheLauncherTextOfItsUse) {
    struct Case {
        Text which;
        // A pointer to member lets the same table be checked twice: first against default texts,
        // then against the parsed ones.
        std::string Strings::*field;
    };
    const Case cases[] = {
        {Text::CheckApp, &Strings::checkapp},           {Text::CheckRes, &Strings::checkres},
        {Text::DownloadRes, &Strings::downloadres},     {Text::DecompressRes, &Strings::decompressres},
        {Text::NeedUpdateApp, &Strings::needupdateapp}, {Text::NeedUpdateRes, &Strings::needupdateres},
        {Text::RetryRes, &Strings::retryres},
    };
    // The fixture leaves Strings::Inst empty, so GetText has to fall back on the built-in texts
    // here.
    const Strings defaults;
    for (const Case& c : cases) EXPECT_EQ(ui.GetText(c.which), defaults.*c.field) << "before strings.json";
    // The values all differ, so a text taken from the wrong field shows up.
    Strings::Inst = std::make_shared<Strings>(Strings::Parse(
        R"({"checkapp":"a","checkres":"b","downloadres":"c","decompressres":"d","needupdateapp":"e",
            "needupdateres":"f {0}","retryres":"g {0}"})"));
    for (const Case& c : cases) EXPECT_EQ(ui.GetText(c.which), (*Strings::Inst).*c.field);
}

TEST_F(LaunchUpdateUiTest, QuestionsAreTheLauncherDialogsAndPassTheAnswerBack) {
    WriteBundles(StandardDialogs());
    ResMgr::Inst().PreInit();
    std::vector<std::string> calls;
    ui.AppOutdated("newer app", [&] { calls.push_back("ok"); });
    ASSERT_TRUE(shown.Get());
    EXPECT_EQ(shown->TemplateName(), "DialogBox");
    EXPECT_EQ(shown->ContentText(), "newer app");
    ASSERT_TRUE(Answer(true));

    ui.ConfirmDownload("3.00MB?", [&](bool yes) { calls.push_back(yes ? "yes" : "no"); });
    EXPECT_EQ(shown->TemplateName(), "DialogBoxYesNo");
    EXPECT_EQ(shown->ContentText(), "3.00MB?");
    ASSERT_TRUE(Answer(false));

    // Repair passes no text, so the template's own stays, and its result says whether the dialog
    // was shown.
    EXPECT_TRUE(ui.Repair([&](bool yes) { calls.push_back(yes ? "repair" : "keep"); }));
    EXPECT_EQ(shown->TemplateName(), "RepairDialogBox");
    EXPECT_EQ(shown->ContentText(), "repair?") << "the template's own text";
    ASSERT_TRUE(Answer(true));

    ui.Repaired([&] { calls.push_back("restart"); });
    EXPECT_EQ(shown->TemplateName(), "RepairDialogBox2");
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "no", "repair", "restart"}));
}

TEST_F(LaunchUpdateUiTest, RepairWithoutItsDialogSaysItWasNotShown) {
    // The package lacks RepairDialogBox. Repair must return false without calling back, so the
    // caller knows that no answer will come.
    WriteBundles({{"DialogBox", DialogTemplate("DialogBox", false)}});
    ResMgr::Inst().PreInit();
    bool answered = false;
    EXPECT_FALSE(ui.Repair([&](bool) { answered = true; }));
    EXPECT_FALSE(answered);
}

TEST_F(LaunchUpdateUiTest, HandOverOpensTheFinalSetAndStartsMainFromLuanew) {
    WriteBundles(StandardDialogs());
    ResMgr::Inst().PreInit();
    // Written after PreInit, so version 1.2.7 shows that HandOver reads the manifest again.
    tmp.Write("rw/update.json", R"({"appVer":"1.1.3","resVer":"1.2.7"})");
    // workDir is static. It starts as "lua" to make the switch to "luanew" visible, and is set
    // back at the end for the tests that follow.
    LuaMgr::workDir = "lua";
    ui.HandOver();
    EXPECT_EQ(ResMgr::Inst().resVer(), "1.2.7") << "ResMgr::Init reads the installed version";
    EXPECT_EQ(LuaMgr::workDir, "luanew");
    EXPECT_EQ(LuaMgr::Inst().main, "Main");
    EXPECT_FALSE(LuaMgr::Inst().allowPrecompiledChunks);
    LuaMgr::workDir = "lua";
}

TEST_F(LaunchUpdateUiTest, HandOverAllowsPrecompiledScriptsOnlyForSignedUpdatesThatAskForThem) {
    WriteBundles(StandardDialogs());
    ResMgr::Inst().PreInit();
    struct Case {
        const char* key;
        bool allowed;
    };
    // The setting for precompiled scripts is "true" in both rounds and only the key setting
    // differs, so the outcome depends on the key.
    for (const Case c : {Case{"", false}, Case{"update-public.pem", true}}) {
        SCOPED_TRACE(c.key);
        engine::Settings::Override(UpdateVerifier::PublicKeySetting, c.key);
        engine::Settings::Override(UpdateVerifier::PrecompiledScriptsSetting, "true");
        ui.HandOver();
        EXPECT_EQ(LuaMgr::Inst().allowPrecompiledChunks, c.allowed);
    }
    // The base fixture does not undo settings overrides, so they would otherwise reach later
    // tests.
    engine::Settings::Reset();
    LuaMgr::workDir = "lua";
}

}  // namespace
}  // namespace host
