/*
 * Feeds raw key, touch, mouse and wheel events to the static Input class and checks what a frame
 * then reads. Each test injects events, calls Advance once for every frame it wants to pass, and
 * queries the state after that. The state is shared by the whole process, so the fixture resets it
 * around each test.
 */
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

namespace {

// Resetting on both sides keeps a test from seeing keys or touches held by an earlier one, and
// from leaving its own to tests outside this fixture.
class InputTest : public ::testing::Test {
protected:
    InputTest() { Input::Reset(); }
    ~InputTest() override { Input::Reset(); }
};

struct KeyState {
    bool down, held, up;
    bool operator==(const KeyState&) const = default;
};

KeyState Read(KeyCode k) { return {Input::GetKeyDown(k), Input::GetKey(k), Input::GetKeyUp(k)}; }

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    struct Step {
        std::vector<bool> events;  // injected before this frame's Advance: true = press
        KeyState expected;
    };
    // The rows are successive frames of one key, each starting from the state the row before left,
    // so they can't be reordered or run singly.
    const Step steps[] = {
        {{true}, {true, true, false}},
        {{}, {false, true, false}},
        {{true}, {false, true, false}},  // a second press while held changes nothing
        {{false}, {false, false, true}},
        {{}, {false, false, false}},
        // A press and release within one frame: down now, up in the next frame.
        {{true, false}, {true, true, false}},
        {{}, {false, false, true}},
        {{}, {false, false, false}},
    };
    int frame = 0;
    for (const Step& s : steps) {
        for (bool press : s.events) Input::InjectKey(KeyCode::Escape, press);
        Input::Advance();
        EXPECT_EQ(Read(KeyCode::Escape), s.expected) << "frame " << frame;
        // Space gets no events, so it shows that Escape's changes stay with their own key.
        EXPECT_EQ(Read(KeyCode::Space), (KeyState{false, false, false}));
        ++frame;
    }
}

TEST_F(InputTest, KeysByName) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Letter case does not matter, and a name that matches no key, the empty one included, gives
    // None.
    const Case cases[] = {
        {"escape", KeyCode::Escape}, {"Escape", KeyCode::Escape}, {"space", KeyCode::Space}, {"a", KeyCode::A},
        {"7", KeyCode::Alpha7},      {"f1", KeyCode::F1},         {"F12", KeyCode::F12},     {"up", KeyCode::UpArrow},
        {"f13", KeyCode::None},      {"bogus", KeyCode::None},    {"", KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
    Input::InjectKey(KeyCode::Escape, true);
    Input::Advance();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    // An unknown name reads as a key that is not pressed; it does not throw.
    EXPECT_FALSE(Input::GetKey("bogus"));
    EXPECT_TRUE(Input::AnyKeyDown());
}

TEST_F(InputTest, TouchesMoveThroughTheirPhasesAndNoTapIsLost) {
    Input::InjectTouch(3, {10, 10}, TouchPhase::Began);
    Input::Advance();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);

    // With no new event, Advance alone turns Began into Stationary.
    Input::Advance();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::InjectTouch(3, {15, 12}, TouchPhase::Moved);
    Input::InjectTouch(4, {100, 100}, TouchPhase::Began);
    Input::Advance();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the new position less the old: (15 - 10, 12 - 10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 2));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 4);

    // An ended touch can be read for one frame. The next Advance removes it, and finger 4 moves
    // from index 1 to index 0, so an index does not identify a finger across frames; fingerId
    // does.
    Input::InjectTouch(3, {15, 12}, TouchPhase::Ended);
    Input::Advance();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::Advance();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);

    // A whole tap injected at once still shows Began, then Ended, then goes.
    Input::InjectTouch(7, {1, 1}, TouchPhase::Began);
    Input::InjectTouch(7, {1, 1}, TouchPhase::Ended);
    std::vector<TouchPhase> seen;
    // Finger 4 is still down, so finger 7 is picked out by its id. The third frame adds nothing to
    // the list, which shows that the touch has gone.
    for (int f = 0; f < 3; ++f) {
        Input::Advance();
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).fingerId == 7) seen.push_back(Input::GetTouch(i).phase);
    }
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

// An end without a beginning must not create a touch.
TEST_F(InputTest, EndingAnUnknownTouchIsIgnored) {
    Input::InjectTouch(9, {0, 0}, TouchPhase::Ended);
    Input::Advance();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    Input::InjectMousePosition({30, 40});
    Input::InjectMouseButton(0, true);
    Input::Advance();
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, WheelStepsOfAFrameAddUpForThatFrameOnly) {
    Input::InjectMouseScroll({0, 1});
    Input::InjectMouseScroll({0.5f, 2});
    Input::Advance();
    // The two injections add up by component: 0 + 0.5 and 1 + 2.
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0.5f, 3));
    Input::Advance();
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0));
}

}  // namespace
