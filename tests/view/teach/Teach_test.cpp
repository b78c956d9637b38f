/*
 * Runs Teach hooks through frames, taps and script calls, and checks when their overlays show and
 * what a press does to the progress. A track is picked by type, and its current step is static
 * state of Teach that the hooks share. A hook shows while its track stands at its teachId;
 * pressing its control then moves the track to localTeachId, which can let another hook show. A
 * script table stands for the lobby: it supplies the player level and records each save as
 * type/local step/server step.
 */
#include "view/teach/Teach.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "view/ViewFixture.h"

namespace host {
namespace {

// The scripts' "Lobby": the level getPlayerLV reports, and what was saved.
const char* kLobby = R"(
    Lobby = {level = 1, saved = {}}
    function Lobby.getPlayerLV() return Lobby.level end
    function Lobby.saveTeach(t, l, s) Lobby.saved[#Lobby.saved + 1] = t .. '/' .. l .. '/' .. s end)";

class TeachTest : public gh::test::ViewFixture {
protected:
    // Init runs here before each test body, so a test that needs the state before it must reset
    // Teach::teachs itself.
    void SetUp() override {
        ViewFixture::SetUp();
        Start({{"Main", ""}});
        ASSERT_EQ(Run(kLobby), "");
        Teach::Init();
    }
    // With lv 0 the level does not matter: such hooks show although the lobby reports level 1.
    // With serverTeachId 0 completing the hook saves nothing to the scripts.
    struct HookSpec {
        int type = 1, teachId = 0, localTeachId = 0, serverTeachId = 0, lv = 0;
    };
    // A hook whose overlay is "<name>Overlay" (active in the template) and whose control is
    // the button "<name>Ok" at `pos` (or a toggle there with `toggle`).
    Teach* Hook(const std::string& name, HookSpec s, engine::Vector2 pos = {0, 0}, bool toggle = false) {
        GameObject* go = GameObject::CreateChild(name, CanvasObject()->GetTransform(), true);
        // Kept inactive until the fields are filled in, because the component already reads the
        // level when it is enabled and needs lv and its control by then.
        go->SetActive(false);
        GameObject* overlay = GameObject::CreateChild(name + "Overlay", go->GetTransform(), true);
        GameObject* ok = MakeImage(name + "Ok", pos, {80, 40}, go)->GetGameObject();
        auto* t = go->AddComponent<Teach>();
        t->type = s.type;
        t->teachId = s.teachId;
        t->localTeachId = s.localTeachId;
        t->serverTeachId = s.serverTeachId;
        t->lv = s.lv;
        t->teachUI = overlay;
        if (toggle) {
            ok->AddComponent<engine::Toggle>();
            t->parentTran = go->GetTransform();  // its children are searched: the toggle is one
            t->buttonPath = "";
        } else {
            t->button = ok->AddComponent<engine::Button>();
        }
        go->SetActive(true);
        return t;
    }
    // Looks at the overlay itself, not at IsShowing: after a completing press the overlay is
    // hidden while IsShowing stays true.
    static bool Shows(const Teach* t) { return t->teachUI->IsActiveSelf(); }
    std::string Saved() { return Eval("table.concat(Lobby.saved, ' ')").AsString(); }
};

TEST_F(TeachTest, AHookShowsAtItsStepOfItsTrack) {
    struct Case {
        const char* name;
        int type, teachId;
        bool shows;
    };
    // Gives track 2 an entry and leaves track 3 without one. A missing entry counts as step 0, so
    // on track 3 the hook for 0 shows and the hook for 1 does not.
    Teach::SetTeach(2, 5);
    const Case cases[] = {
        {"a track at step 5, hook for 5", 2, 5, true},
        {"a track at step 5, hook for 0", 2, 0, false},
        {"a track without an entry, hook for 0", 3, 0, true},
        {"a track without an entry, hook for 1", 3, 1, false},
    };
    for (const Case& c : cases) {
        Teach* t = Hook(c.name, {c.type, c.teachId});  // its overlay is active in the template
        engine->Frame();
        EXPECT_EQ(Shows(t), c.shows) << c.name;
        EXPECT_EQ(t->IsShowing(), c.shows) << c.name;
    }
}

TEST_F(TeachTest, ALevelHookShowsOnlyAtExactlyThatLevel) {
    // A float with a whole value is accepted and read as 4. The hook wants 3, so a higher level is
    // no match either.
    ASSERT_EQ(Run("Lobby.level = 4.0"), "");
    Teach* t = Hook("Lv3", {.lv = 3});
    engine->RunFrames(3);
    EXPECT_EQ(t->PlayerLevel(), 4);
    EXPECT_FALSE(Shows(t));
    ASSERT_EQ(Run("Lobby.level = 3"), "");
    engine->RunFrames(3);
    EXPECT_FALSE(Shows(t)) << "the level is read on enable and before the first frame only";
    // Disabling and enabling again makes the hook read the level anew; the frame after it then
    // tests the hook with level 3.
    t->GetGameObject()->SetActive(false);
    t->GetGameObject()->SetActive(true);
    engine->Frame();
    EXPECT_EQ(t->PlayerLevel(), 3);
    EXPECT_TRUE(Shows(t));
}

TEST_F(TeachTest, PressingWhileShownAdvancesSavesAndHidesOnce) {
    // The two hooks form a chain: the first moves track 2 to step 6, which is the step the second
    // waits for. Their 80 x 40 buttons lie 200 apart, so a tap reaches just one of them.
    Teach* first = Hook("First", {.type = 2, .teachId = 0, .localTeachId = 6, .serverTeachId = 60}, {0, 0});
    Teach* next = Hook("Next", {.type = 2, .teachId = 6, .localTeachId = 7}, {0, 200});
    engine->Frame();
    ASSERT_TRUE(Shows(first));
    ASSERT_FALSE(Shows(next));
    events->Tap(Screen({0, 0}));
    EXPECT_EQ(Teach::StepOf(2), 6);
    EXPECT_EQ(Saved(), "2/6/60");
    EXPECT_FALSE(Shows(first));
    EXPECT_TRUE(first->IsShowing()) << "done: it does not show again while enabled";
    engine->Frame();
    EXPECT_TRUE(Shows(next)) << "the hook of the new step shows at its next test";
    events->Tap(Screen({0, 0}));
    EXPECT_EQ(Saved(), "2/6/60") << "a second press does nothing";

    events->Tap(Screen({0, 200}));
    EXPECT_EQ(Teach::StepOf(2), 7);
    EXPECT_EQ(Saved(), "2/6/60") << "no server step: nothing saved";
}

TEST_F(TeachTest, APressBeforeTheHookShowsDisarmsIt) {
    Teach* t = Hook("Later", {.type = 4, .teachId = 1, .localTeachId = 2});
    engine->Frame();
    // The track is still at step 0 and the hook waits for 1, so this press completes nothing but
    // uses up the listener. The later tap at the right step therefore has no effect.
    events->Tap(Screen({0, 0}));
    EXPECT_EQ(Teach::StepOf(4), 0);
    Teach::SetTeach(4, 1);
    engine->Frame();
    ASSERT_TRUE(Shows(t));
    events->Tap(Screen({0, 0}));
    EXPECT_TRUE(Shows(t)) << "its listener is gone";
    EXPECT_EQ(Teach::StepOf(4), 1);
}

TEST_F(TeachTest, AToggleCompletesWhenSwitchedOnNotOff) {
    Teach* t = Hook("Switch", {.type = 5, .localTeachId = 1}, {0, 0}, true);
    auto* toggle = t->GetGameObject()->GetTransform()->Find("SwitchOk")->GetGameObject()->GetComponent<engine::Toggle>();
    // Starts the toggle switched on without raising its change event, so that the next call is a
    // real switch from on to off. That change must neither complete the hook nor remove its
    // listener, as switching on again still completes it.
    toggle->SetIsOnWithoutNotify(true);
    engine->Frame();
    ASSERT_TRUE(Shows(t));
    toggle->SetIsOn(false);
    EXPECT_TRUE(Shows(t));
    EXPECT_EQ(Teach::StepOf(5), 0);
    toggle->SetIsOn(true);
    EXPECT_FALSE(Shows(t));
    EXPECT_EQ(Teach::StepOf(5), 1);
}

TEST_F(TeachTest, ControlsBelowTheChildrenOfAContainer) {
    // Items A (the button at Btn/Ok), B (no Btn/Ok: skipped) and C (Btn/Ok without a control).
    GameObject* list = GameObject::CreateChild("List", CanvasObject()->GetTransform(), true);
    for (const char* item : {"A", "B", "C"}) {
        GameObject* child = MakeRect(list, item, {0, 0}, {10, 10})->GetGameObject();
        if (std::string(item) == "B") continue;
        GameObject* btn = MakeRect(child, "Btn", {0, 0}, {10, 10})->GetGameObject();
        GameObject* ok = MakeImage("Ok", {0, 0}, {80, 40}, btn)->GetGameObject();
        if (std::string(item) == "A") ok->AddComponent<engine::Button>();
    }
    GameObject* go = GameObject::CreateChild("Hook", CanvasObject()->GetTransform(), true);
    go->SetActive(false);
    auto* t = go->AddComponent<Teach>();
    t->type = 6;
    t->localTeachId = 3;
    t->teachUI = GameObject::CreateChild("Overlay", go->GetTransform(), true);
    // The path is followed from each child of this container, so one hook can listen to the
    // controls of a whole list.
    t->parentTran = list->GetTransform();
    t->buttonPath = "Btn/Ok";
    go->SetActive(true);
    engine->Frame();
    // Two of the three items offer no usable control, but only one message is logged, and the hook
    // still works through item A.
    EXPECT_EQ(log.CountContaining("Teach未找到UI：Btn/Ok"), 1) << log.Dump();
    ASSERT_TRUE(Shows(t));
    list->GetTransform()->Find("A/Btn/Ok")->GetGameObject()->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(Teach::StepOf(6), 3);
    EXPECT_FALSE(Shows(t));
}

TEST_F(TeachTest, WithoutTheScriptsTheProgressStillAdvances) {
    struct Case {
        const char* name;
        const char* lobby;
        const char* warning;  // null: none
    };
    const Case cases[] = {
        {"no Lobby", "Lobby = nil", nullptr},
        {"Lobby not a table", "Lobby = 5", nullptr},
        {"Lobby without its functions", "Lobby = {}", "Lobby has no function \"saveTeach\""},
        {"a level that is no number", "Lobby = {getPlayerLV = function() return 'high' end}", "gave no integer"},
    };
    // Each case gets a track of its own. On a shared one the first press would leave step 1, and
    // the following hooks, which wait for step 0, would not show.
    int type = 10;
    for (const Case& c : cases) {
        ASSERT_EQ(Run(c.lobby), "");
        // Cleared after the lobby is replaced and before the hook exists, since enabling the hook
        // already asks for the level and may log the warning this case expects.
        log.Clear();
        Teach* t = Hook(c.name, {.type = type, .localTeachId = 1, .serverTeachId = 9, .lv = 1});
        engine->Frame();
        EXPECT_EQ(t->PlayerLevel(), 1) << c.name << ": the level stays";
        ASSERT_TRUE(Shows(t)) << c.name;
        t->button->Press();
        EXPECT_EQ(Teach::StepOf(type), 1) << c.name;
        EXPECT_FALSE(Shows(t)) << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning, engine::LogType::Warning)) << c.name << "\n" << log.Dump();
        }
        EXPECT_EQ(log.ErrorCount(), 0) << c.name << "\n" << log.Dump();
        ++type;
    }
}

TEST_F(TeachTest, BeforeInitNothingShowsAndSetTeachRefuses) {
    // Undoes the Init of SetUp.
    Teach::teachs.reset();
    Teach* t = Hook("Early", {});
    engine->RunFrames(3);
    EXPECT_FALSE(Shows(t));
    EXPECT_EQ(log.CountContaining("Teach.Init has not run"), 1) << "logged once";
    EXPECT_THROW(Teach::SetTeach(1, 2), std::logic_error);
    EXPECT_NE(Run("Teach.SetTeach(1, 2)"), "") << "a script error";
    // The hook was enabled long before Init, yet it needs no new enabling: it is tested again on
    // the next frame and finds its track at step 0.
    ASSERT_EQ(Run("Teach.Init(); Teach.SetTeach(1, 0)"), "");
    engine->Frame();
    EXPECT_TRUE(Shows(t));
}

}  // namespace
}  // namespace host
