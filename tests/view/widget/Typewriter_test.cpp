/*
 * Checks how a label's text is typed out over time, how replaced text is recognised and how
 * characters are counted. Each test makes a line, runs the first frame, which shows the first
 * character and sets the time origin, and then moves to given times after it.
 */
#include "view/widget/Typewriter.h"

#include <gtest/gtest.h>

#include <string>

#include "view/ViewFixture.h"

namespace host {
namespace {

class TypewriterTest : public gh::test::ViewFixture {
protected:
    Typewriter* Make(const std::string& text, float speed = 0.1f) {
        GameObject* go = MakeRect(CanvasObject(), "Line", {0, 0}, {400, 40})->GetGameObject();
        label = go->AddComponent<engine::Text>();
        label->SetText(text);
        auto* t = go->AddComponent<Typewriter>();
        // Setting the speed after the component is added is early enough, since typing starts with
        // the first frame.
        t->fSpeed = speed;
        return t;
    }
    // Frames until `seconds` of game time have passed since the first frame.
    void At(double seconds) {
        while (engine::Time::time + 1e-9 < first + seconds) engine->Frame();
    }
    // Must run before At, whose times are measured from this frame and not from the previous call.
    void FirstFrame() {
        engine->Frame();
        first = engine::Time::time;
    }
    engine::Text* label = nullptr;
    double first = 0;
};

TEST_F(TypewriterTest, OneCharacterAtOnceThenOneEveryStep) {
    Typewriter* t = Make("abc");
    EXPECT_EQ(label->GetText(), "abc") << "nothing happens before the first frame";
    FirstFrame();
    EXPECT_EQ(label->GetText(), "a");
    EXPECT_TRUE(log.Contains("lenth++3", engine::LogType::Log));
    // One frame of 1/60 s before the step is due, so the second character must still be missing.
    At(0.1 - 1.0 / 60);
    EXPECT_EQ(label->GetText(), "a");
    At(0.1);
    EXPECT_EQ(label->GetText(), "ab");
    At(0.2);
    EXPECT_EQ(label->GetText(), "abc");
    EXPECT_FALSE(t->IsTyping()) << "the last character ends the repetition";
    EXPECT_EQ(t->curPos, 3);
    At(1);
    EXPECT_EQ(label->GetText(), "abc");
    EXPECT_EQ(log.CountContaining("typing"), 0);
}

TEST_F(TypewriterTest, EmptyAndSingleCharacterContentsEndAtOnce) {
    for (const char* text : {"", "x"}) {
        Typewriter* t = Make(text);
        FirstFrame();
        EXPECT_EQ(label->GetText(), text);
        EXPECT_FALSE(t->IsTyping()) << "'" << text << "'";
        engine::Destroy(t->GetGameObject());
    }
    EXPECT_TRUE(log.Contains("lenth++0"));
}

TEST_F(TypewriterTest, ReplacedTextStartsOverButItsOwnPartialTextDoesNot) {
    Make("hello", 0.05f);
    FirstFrame();
    At(0.1);
    // One character at once and two more after two steps of 0.05 s.
    EXPECT_EQ(label->GetText(), "hel");
    // "ell" is not a prefix of "hello" but occurs inside it, and that is enough to leave the
    // typing alone.
    label->SetText("ell");  // still part of the content: nothing happens
    engine->Frame();
    EXPECT_EQ(log.CountContaining("typing"), 0);
    label->SetText("bye");
    engine->Frame();
    EXPECT_EQ(log.CountContaining("typing"), 1);
    EXPECT_TRUE(log.Contains("lenth++3"));
    EXPECT_EQ(label->GetText(), "b");
    // The two characters left need 2 x 0.05 = 0.1 s.
    engine->RunFor(0.2);
    EXPECT_EQ(label->GetText(), "bye");
}

TEST_F(TypewriterTest, CountsUtf16UnitsAndShowsAPairOnlyWhole) {
    Make("\xC3\xA9\xF0\x9F\x98\x80!");  // é, an emoji (two units), !
    FirstFrame();
    // One unit for é, two for the emoji and one for the exclamation mark make 4, although the
    // UTF-8 text has 7 bytes.
    EXPECT_TRUE(log.Contains("lenth++4"));
    EXPECT_EQ(label->GetText(), "\xC3\xA9");
    // The count is now 2, which would cut the emoji in half; at 3 it is complete.
    At(0.1);
    EXPECT_EQ(label->GetText(), "\xC3\xA9") << "half a pair is not shown";
    At(0.2);
    EXPECT_EQ(label->GetText(), "\xC3\xA9\xF0\x9F\x98\x80");
    At(0.3);
    EXPECT_EQ(label->GetText(), "\xC3\xA9\xF0\x9F\x98\x80!");
    EXPECT_EQ(log.CountContaining("typing"), 0) << "a shown prefix is always part of the content";
}

}  // namespace
}  // namespace host
