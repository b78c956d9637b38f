/*
 * Follows dialogs from Show to their destruction, with templates from real bundles. Show puts a
 * copy under the canvas, the first frame wires its buttons, and one answer runs the callback and
 * then removes the dialog. Tests therefore call Wire between showing and pressing. Further cases
 * cover templates lacking parts and the onShow hook.
 */
#include "boot/DialogBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "boot/BootFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "res/ResMgr.h"

namespace host {
namespace {

using engine::GameObject;

class DialogBoxTest : public test::BootFixture {
protected:
    // Two broken templates join the standard ones: NoBox has no DialogBox component, and Unwired
    // has one without references to its label and button. The bundles must be on disk before
    // PreInit opens them.
    void SetUp() override {
        BootFixture::SetUp();
        auto templates = StandardDialogs();
        templates["NoBox"] = R"({"name": "NoBox", "layer": "UI", "rectTransform": {}})";
        templates["Unwired"] = R"({"name": "Unwired", "layer": "UI", "rectTransform": {},
                                   "components": [{"type": "DialogBox"}]})";
        WriteBundles(templates);
        ResMgr::Inst().PreInit();
    }
    // Runs one frame so the dialog's Start wires its buttons.
    void Wire() { engine->RunFrames(1); }
};

TEST_F(DialogBoxTest, OneButtonFormShowsDialogBoxUnderCanvasAndCallsBackOnce) {
    int calls = 0;
    DialogBox* box = DialogBox::Show(std::string("hello"), [&] { ++calls; });
    ASSERT_NE(box, nullptr);
    GameObject* go = box->GetGameObject();
    EXPECT_EQ(go->name, "DialogBox(Clone)");
    EXPECT_EQ(box->TemplateName(), "DialogBox");
    EXPECT_EQ(go->GetTransform()->GetParent(), canvas->GetTransform());
    EXPECT_EQ(box->ContentText(), "hello");
    EXPECT_FALSE(box->IsYesNo());

    // Whether Press itself succeeds before wiring is left open. Only a press that reaches the
    // callback would fail here.
    EXPECT_FALSE(PressChild(go, "OkButton") && calls > 0) << "not wired before its first frame";
    EXPECT_EQ(calls, 0);
    Wire();
    ASSERT_TRUE(PressChild(go, "OkButton"));
    EXPECT_EQ(calls, 1);
    // Destruction takes effect in two steps: the dialog is inactive right after the press, and its
    // object is gone after the next frame. That is why box can still be read here.
    EXPECT_FALSE(box->IsActiveAndEnabled()) << "the dialog destroys itself after the callback";
    engine->RunFrames(1);
    EXPECT_EQ(GameObject::Find("DialogBox(Clone)"), nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(DialogBoxTest, YesNoFormAnswersTrueAndFalse) {
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        std::vector<bool> answers;
        // The lambda's parameter picks the overload. One taking a bool gets the yes/no form with
        // DialogBoxYesNo, and one without parameters gets the single-button DialogBox.
        DialogBox* box = DialogBox::Show(std::nullopt, [&](bool yes) { answers.push_back(yes); });
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->TemplateName(), "DialogBoxYesNo");
        EXPECT_TRUE(box->IsYesNo());
        EXPECT_EQ(box->ContentText(), "template text") << "a null content keeps the template's text";
        Wire();
        ASSERT_TRUE(PressChild(box->GetGameObject(), confirm ? "OkButton" : "NoButton"));
        EXPECT_EQ(answers, std::vector<bool>{confirm});
        // Lets the answered dialog disappear before the next round shows its own.
        engine->RunFrames(1);
    }
}

TEST_F(DialogBoxTest, YesNoTemplateThroughThePlainFormWiresOnlyConfirm) {
    int calls = 0;
    // A callback without a parameter has no way to report a refusal, so NoButton stays without
    // effect even though the template has one and it can be pressed.
    DialogBox* box = DialogBox::Show(std::nullopt, [&] { ++calls; }, std::string("RepairDialogBox"));
    ASSERT_NE(box, nullptr);
    Wire();
    EXPECT_TRUE(PressChild(box->GetGameObject(), "NoButton"));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(box->IsActiveAndEnabled()) << "the refuse button does nothing";
    EXPECT_TRUE(PressChild(box->GetGameObject(), "OkButton"));
    EXPECT_EQ(calls, 1);
}

TEST_F(DialogBoxTest, CallbackRunsWhileTheDialogStillExists) {
    bool existedInCallback = false;
    DialogBox* box = nullptr;
    box = DialogBox::Show(std::nullopt, [&](bool) {
        // The lookup by name runs inside the callback, so it fails if the dialog is removed before
        // its callback is called.
        existedInCallback = GameObject::Find("DialogBoxYesNo(Clone)") != nullptr;
    });
    ASSERT_NE(box, nullptr);
    Wire();
    ASSERT_TRUE(box->Answer(true));
    EXPECT_TRUE(existedInCallback);
}

TEST_F(DialogBoxTest, AnswerPressesTheWiredButtonOnlyOnce) {
    std::vector<bool> answers;
    DialogBox* box = DialogBox::Show(std::nullopt, [&](bool yes) { answers.push_back(yes); });
    ASSERT_NE(box, nullptr);
    // Answer works through the wired buttons, so it returns false until the first frame has run
    // Start.
    EXPECT_FALSE(box->Answer(false)) << "not wired yet";
    Wire();
    EXPECT_TRUE(box->IsWired());
    EXPECT_TRUE(box->Answer(false));
    // The first answer uses the dialog up: a second one is refused even for the other button, and
    // answers keeps its single false.
    EXPECT_FALSE(box->Answer(true));
    EXPECT_EQ(answers, std::vector<bool>{false});

    int calls = 0;
    DialogBox* one = DialogBox::Show(std::nullopt, [&] { ++calls; });
    Wire();
    EXPECT_TRUE(one->Answer(false)) << "a one-button dialog takes either answer as its button";
    EXPECT_EQ(calls, 1);
}

TEST_F(DialogBoxTest, StaysLastAmongItsSiblings) {
    DialogBox* box = DialogBox::Show(std::nullopt, [] {});
    ASSERT_NE(box, nullptr);
    // A panel parented after the dialog takes the last place at first. One frame later the dialog
    // has moved itself behind it again, so it keeps its place while it lives and not only when
    // shown.
    GameObject* later = GameObject::Create("LaterPanel", true);
    later->GetTransform()->SetParent(canvas->GetTransform(), false);
    EXPECT_EQ(canvas->GetTransform()->GetChild(canvas->GetTransform()->GetChildCount() - 1), later->GetTransform());
    engine->RunFrames(1);
    EXPECT_EQ(canvas->GetTransform()->GetChild(canvas->GetTransform()->GetChildCount() - 1), box->GetTransform());
}

TEST_F(DialogBoxTest, MissingTemplatesOrComponentsGiveNullAndALogLine) {
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {
        {"NoSuchDialog", "NoSuchDialog"},
        {"NoBox", "has no DialogBox on its root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // Both failures give null, but at different points: the first name has no template at all,
        // while NoBox is copied and then dropped for lack of the component.
        EXPECT_EQ(DialogBox::Show(std::string("x"), [] {}, std::string(c.name)), nullptr);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Dump();
    }
    engine->RunFrames(1);
    EXPECT_EQ(GameObject::Find("NoBox(Clone)"), nullptr) << "a copy without DialogBox is not left behind";

    log.Clear();
    // A dialog without references is still returned. The missing label is logged by Show itself,
    // the missing button only when Start wires the dialog one frame later, hence Wire between the
    // two log checks.
    DialogBox* unwired = DialogBox::Show(std::string("text"), [] {}, std::string("Unwired"));
    ASSERT_NE(unwired, nullptr);
    EXPECT_TRUE(log.Contains("no content label")) << log.Dump();
    Wire();
    EXPECT_TRUE(log.Contains("no confirm button")) << log.Dump();
    EXPECT_FALSE(unwired->Answer(true));
}

TEST_F(DialogBoxTest, OnShowSeesEveryDialog) {
    std::vector<std::string> seen;
    // The hook must run after the text is set, or the part after the colon would not be "a".
    // Showing "Missing" creates no dialog and adds no entry, leaving two for three calls.
    DialogBox::onShow = [&](DialogBox& b) { seen.push_back(b.TemplateName() + ":" + b.ContentText()); };
    DialogBox::Show(std::string("a"), [] {});
    DialogBox::Show(std::string("b"), [](bool) {});
    DialogBox::Show(std::string("c"), [] {}, std::string("Missing"));
    EXPECT_EQ(seen, (std::vector<std::string>{"DialogBox:a", "DialogBoxYesNo:b"}));
}

}  // namespace
}  // namespace host
