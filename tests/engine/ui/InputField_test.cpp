/*
 * Drives an input field by taps, typed text, an injected Return key and direct calls, and checks
 * its text, focus and events. The fixture puts the field and a separate label on the test canvas
 * and records the strings sent to onEndEdit in endEdits, which the tests compare as a whole, so a
 * missing or doubled event shows up. Submit also reports the text when the field was not focused
 * first, which the listener test relies on.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/Button.h"

using engine::InputField;

namespace {

class InputFieldTest : public uitest::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        auto* go = MakeRect(CanvasObject(), "Field", {0, 100}, {300, 40})->GetGameObject();
        go->AddComponent<engine::Image>();
        field = go->AddComponent<InputField>();
        label = MakeRect(go, "Label", {0, 0}, {300, 40})->GetGameObject()->AddComponent<engine::Text>();
        // The label covers the whole field; taking it out of raycasts leaves the field's own Image
        // as the target of a tap.
        label->raycastTarget = false;
        field->textComponent = label;
        field->onEndEdit.AddListener([this](std::string s) { endEdits.push_back(s); });
    }
    InputField* field = nullptr;
    engine::Text* label = nullptr;
    std::vector<std::string> endEdits;
};

struct EndEditCase {
    const char* name;
    std::string text;
    // A plain function pointer holds only lambdas without captures, so the fixture is passed in as
    // an argument.
    void (*end)(InputFieldTest&);
};

TEST_F(InputFieldTest, EndEditFiresOnSubmitAndOnFocusLoss) {
    const std::vector<EndEditCase> cases{
        {"submit", "hello", [](InputFieldTest& t) { t.field->Submit(); }},
        {"submit empty", "", [](InputFieldTest& t) { t.field->Submit(); }},
        {"deactivate", "bye", [](InputFieldTest& t) { t.field->Deactivate(); }},
        {"deactivate empty", "", [](InputFieldTest& t) { t.field->Deactivate(); }},
        {"tap elsewhere", "x", [](InputFieldTest& t) { t.events->Tap(t.Screen({0, -250})); }},
        {"select other", "y",
         [](InputFieldTest& t) {
             auto* other = t.MakeRect(t.CanvasObject(), "Other", {0, -200}, {50, 50})->GetGameObject();
             other->AddComponent<engine::Button>();
             t.events->SetSelectedGameObject(other);
         }},
        {"disable", "z", [](InputFieldTest& t) { t.field->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        endEdits.clear();
        // One field serves the whole table, so this undoes a case that disabled it and keeps the
        // order of the cases free.
        field->SetEnabled(true);
        field->SetText(c.text);
        events->Tap(Screen({0, 100}));  // click to focus
        ASSERT_TRUE(field->IsFocused()) << c.name;
        c.end(*this);
        EXPECT_FALSE(field->IsFocused()) << c.name;
        // For empty text this expects one entry holding "", which is not the same as no entry:
        // ending an edit with nothing typed still counts.
        EXPECT_EQ(endEdits, std::vector<std::string>{c.text}) << c.name;
        field->Deactivate();
        EXPECT_EQ(endEdits.size(), 1u) << c.name << ": no second end-edit once focus is gone";
    }
}

TEST_F(InputFieldTest, SubmitWithReturnKeyWhileSelected) {
    events->Tap(Screen({0, 100}));
    field->TypeText("abc");
    engine::Input::InjectKey(engine::KeyCode::Return, true);
    engine->Frame();
    EXPECT_EQ(endEdits, std::vector<std::string>{"abc"});
}

TEST_F(InputFieldTest, ListenerMayClearTheTextItReceives) {
    // Both listeners take the string by value, so the recorded "cmd" must survive the field being
    // emptied during the same event.
    field->onEndEdit.AddListener([this](std::string) { field->SetText(""); });
    field->SetText("cmd");
    field->Submit();
    EXPECT_EQ(endEdits, std::vector<std::string>{"cmd"});
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(label->GetText(), "");
}

TEST_F(InputFieldTest, CharacterLimitAndContentType) {
    std::vector<std::string> changes;
    field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    field->SetCharacterLimit(4);
    field->SetText("abcdef");
    EXPECT_EQ(field->GetText(), "abcd");
    field->SetText("日本語です");  // UTF-16 units, not bytes
    // Each of these characters is three bytes in UTF-8 but one UTF-16 unit, so a limit of 4 keeps
    // four of them, 12 bytes.
    EXPECT_EQ(field->GetText(), "日本語で");
    field->contentType = InputField::ContentType::IntegerNumber;
    field->SetText("");
    field->ActivateInputField();
    field->TypeText("-1a2-3");
    // The letter is dropped, and so is the second minus, as a sign is accepted only in front. The
    // four characters left just fit the limit of 4, which is still in force.
    EXPECT_EQ(field->GetText(), "-123");
    field->Backspace();
    EXPECT_EQ(field->GetText(), "-12");
    EXPECT_EQ(changes.back(), "-12");
}

}  // namespace
