// Console: message cap, colour formats, clearing, the panel buttons and commands to the scripts.
#include "script/Console.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "script/ScriptHostFixture.h"

namespace {

using engine::GameObject;
using engine::Log;
using engine::LogType;

// Builds a console by hand. The Max button sits on the root, while the other controls sit under
// the panel, so closing the panel hides them and leaves the button that brings it back. The
// console's fields have to be assigned before the first frame runs, because Start uses them.
class ConsoleTest : public gh::test::ScriptHostFixture {
protected:
    host::Console* console = nullptr;
    engine::Button* maxBtn = nullptr;
    engine::Button* closeBtn = nullptr;
    engine::Button* clearBtn = nullptr;
    engine::Text* label = nullptr;
    engine::InputField* input = nullptr;
    GameObject* panel = nullptr;

    // Makes a named object under the parent and returns its new component; callers get back to the
    // object through GetGameObject.
    template <class T>
    T* Child(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name, true);
        go->GetTransform()->SetParent(parent->GetTransform());
        return go->AddComponent<T>();
    }

    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", "function main() end"}});
        GameObject* root = GameObject::Create("Console", true);
        console = root->AddComponent<host::Console>();
        panel = GameObject::Create("Panel", true);
        panel->GetTransform()->SetParent(root->GetTransform());
        maxBtn = Child<engine::Button>(root, "Max");
        closeBtn = Child<engine::Button>(panel, "Close");
        clearBtn = Child<engine::Button>(panel, "Clear");
        label = Child<engine::Text>(panel, "Text");
        input = Child<engine::InputField>(panel, "Input");
        console->maxBtn = maxBtn;
        console->closeBtn = closeBtn;
        console->clearBtn = clearBtn;
        console->consoleGo = panel;
        console->text = label;
        console->inputField = input;
        engine->RunFrames(1);  // Start closes the panel and wires the controls
    }

    // Opening shows the messages kept so far, so the clearing has to come second to leave both the
    // list and the label empty. After that a test can compare the whole label text. It may also be
    // called while the panel is already open, as the severity loop does.
    void OpenClean() {
        maxBtn->onClick.Invoke();
        clearBtn->onClick.Invoke();
    }
};

TEST_F(ConsoleTest, StartsClosedAndTheButtonsOpenCloseAndClear) {
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_TRUE(maxBtn->GetGameObject()->IsActiveSelf());
    maxBtn->onClick.Invoke();
    EXPECT_TRUE(panel->IsActiveSelf());
    EXPECT_FALSE(maxBtn->GetGameObject()->IsActiveSelf());
    Log::Info("hello");
    // Only the end is compared, since messages logged earlier may stand before this one.
    EXPECT_TRUE(label->GetText().ends_with("\nhello"));
    clearBtn->onClick.Invoke();
    EXPECT_EQ(label->GetText(), "");
    EXPECT_TRUE(console->Logs().empty());
    closeBtn->onClick.Invoke();
    EXPECT_FALSE(panel->IsActiveSelf());
    EXPECT_TRUE(maxBtn->GetGameObject()->IsActiveSelf());
}

TEST_F(ConsoleTest, KeepsTheLatest200Messages) {
    // The loop writes 201 messages, m0 to m200, so exactly one of them exceeds the cap: m0 is
    // dropped and m1 becomes the oldest. Whatever was logged during start-up has been pushed out
    // before it.
    for (int i = 0; i <= 200; ++i) Log::Info("m" + std::to_string(i));
    ASSERT_EQ(console->Logs().size(), 200u);
    EXPECT_EQ(console->Logs().front().message, "m1");
    EXPECT_EQ(console->Logs().back().message, "m200");
}

TEST_F(ConsoleTest, ColoursFollowTheSeverity) {
    struct Case {
        LogType type;
        std::string shown;
    };
    // Each message is appended with a leading newline, even the first one after a clear. Warnings
    // are yellow, the three failure types share red, and a plain log line gets no colour tag.
    const Case cases[] = {
        {LogType::Warning, "\n<color=#FFFF00>w</color>"},
        {LogType::Error, "\n<color=#FF0000>w</color>"},
        {LogType::Assert, "\n<color=#FF0000>w</color>"},
        {LogType::Exception, "\n<color=#FF0000>w</color>"},
        {LogType::Log, "\nw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        OpenClean();
        Log::Write(c.type, "w");
        EXPECT_EQ(label->GetText(), c.shown);
    }
}

TEST_F(ConsoleTest, MessagesWhileClosedAreKeptAndShownOnOpening) {
    clearBtn->onClick.Invoke();
    // A marker text: it would be lost if a message reached the label while the panel is closed.
    // Opening then rebuilds the label from the kept messages, which is why the marker is missing
    // from the final text.
    label->SetText("stale");
    Log::Info("one");
    Log::Warning("two");
    EXPECT_EQ(label->GetText(), "stale");
    maxBtn->onClick.Invoke();
    EXPECT_EQ(label->GetText(), "\none\n<color=#FFFF00>two</color>");
}

TEST_F(ConsoleTest, EndEditHandsTheLineToLobbyOnCommandAndEmptiesTheField) {
    // The handler takes varargs and stores the arguments of each call as a table, so they can be
    // counted. A length of 1 for got[2] shows that an empty line arrives as an empty string and
    // not as a call without arguments.
    ASSERT_EQ(Run("Lobby = {}; got = {}; function Lobby.onCommand(...) table.insert(got, {...}) end"), "");
    for (const char* line : {"gold 100", ""}) {
        input->SetText(line);
        input->onEndEdit.Invoke(line);
        EXPECT_EQ(input->GetText(), "");
    }
    EXPECT_EQ(Eval("#got").AsInt(), 2);
    EXPECT_EQ(Eval("got[1][1]").AsString(), "gold 100");
    EXPECT_EQ(Eval("got[2][1]").AsString(), "");
    EXPECT_EQ(Eval("#got[2]").AsInt(), 1);
}

TEST_F(ConsoleTest, AFailingCommandKeepsTheTextAndAMissingHandlerDropsIt) {
    ASSERT_EQ(Run("Lobby = {onCommand = function(c) error('bad command') end}"), "");
    input->SetText("oops");
    input->onEndEdit.Invoke("oops");
    EXPECT_EQ(input->GetText(), "oops");
    EXPECT_TRUE(log.Contains("bad command"));

    // The field still holds the text of the failed command, so finding it empty below shows that a
    // missing Lobby counts as handled, unlike an error in the handler.
    ASSERT_EQ(Run("Lobby = nil"), "");
    input->onEndEdit.Invoke("oops");
    EXPECT_EQ(input->GetText(), "");
}

TEST_F(ConsoleTest, SubmitFromTheTerminalGoesThroughTheField) {
    ASSERT_EQ(Run("Lobby = {}; function Lobby.onCommand(c) last = c end"), "");
    maxBtn->onClick.Invoke();
    // Submit is static and gets only the line, so it has to find the running console and its input
    // field by itself.
    EXPECT_TRUE(host::Console::Submit("hero 3"));
    EXPECT_EQ(Eval("last").AsString(), "hero 3");
    EXPECT_EQ(input->GetText(), "");
    // With the panel closed the input field's parent is inactive, yet the command must still
    // arrive.
    closeBtn->onClick.Invoke();
    EXPECT_TRUE(host::Console::Submit("closed"));
    EXPECT_EQ(Eval("last").AsString(), "closed");
}

}  // namespace
