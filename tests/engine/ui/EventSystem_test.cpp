/*
 * Checks which handlers receive which pointer events, and in what order, for taps, drags, several
 * fingers, the mouse and the wheel. Images with a Recorder write their events into a shared
 * Journal as "name:event", and the tests compare that list as a whole, so a missing, extra or
 * misplaced event fails. Gestures come in two ways: by direct calls on the event system, which
 * take effect without a frame, or through injected engine input, which is followed by a frame
 * before the result is read.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"

using uitest::Journal;
using uitest::Recorder;
using V = std::vector<std::string>;

namespace {

class EventSystemTest : public uitest::UiTest {
public:
    // Makes a 100x100 image centred at pos with a Recorder on it. With ids set, journal entries
    // also carry the pointer, as in "A:down#0", which the tests with two fingers need to tell them
    // apart.
    engine::GameObject* Target(const std::string& name, engine::Vector2 pos, bool ids = false) {
        auto* img = MakeImage(CanvasObject(), name, pos, {100, 100});
        img->GetGameObject()->AddComponent<Recorder>(ids);
        return img->GetGameObject();
    }
};

TEST_F(EventSystemTest, TapProducesDownUpClickOnAButton) {
    auto* go = MakeImage(CanvasObject(), "Ok", {0, 0}, {100, 40})->GetGameObject();
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<Recorder>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    events->Tap(Screen({10, 5}));
    // The exit comes after the click because a lifted finger no longer hovers over anything.
    EXPECT_EQ(Journal(), (V{"Ok:enter", "Ok:down", "Ok:up", "Ok:click", "Ok:exit"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->GetCurrentSelectedGameObject(), go) << "pressing a control selects it";
}

TEST_F(EventSystemTest, EventsGoToTheFirstParentWithAHandler) {
    auto* parent = Target("Parent", {0, 0});
    // The icon lies on top and is what the point hits, yet the journal names the parent: events
    // climb the hierarchy until they find a handler.
    MakeImage(parent, "Icon", {0, 0}, {20, 20});  // no handler of its own
    events->Tap(Screen({0, 0}));
    EXPECT_EQ(Journal(), (V{"Parent:enter", "Parent:down", "Parent:up", "Parent:click", "Parent:exit"}));
}

TEST_F(EventSystemTest, DragProducesBeginDragEndAndNoClick) {
    Target("Item", {0, 0});
    Target("Slot", {300, 0});
    // From the press, 4 px stays under the drag threshold and 40 px passes it while still inside
    // Item, whose half width is 50. The last point lies in Slot, so Item's exit and Slot's enter
    // come before that move's drag. On release the drop goes to Slot, while up and end go to Item.
    const std::vector<engine::Vector2> path{Screen({0, 0}), Screen({4, 0}), Screen({40, 0}), Screen({300, 0})};
    events->Drag(path);
    EXPECT_EQ(Journal(), (V{"Item:enter", "Item:down", "Item:begin", "Item:drag", "Item:exit", "Slot:enter", "Item:drag",
                            "Item:up", "Slot:drop", "Item:end", "Slot:exit"}));
}

TEST_F(EventSystemTest, MovesInsideTheThresholdStayAClick) {
    Target("Item", {0, 0});
    events->PointerDown(0, Screen({0, 0}));
    // The distance is sqrt(36 + 36), about 8.5 px.
    events->PointerMove(0, Screen({6, 6}));  // under the 10 px threshold
    events->PointerUp(0, Screen({6, 6}));
    EXPECT_EQ(Journal(), (V{"Item:enter", "Item:down", "Item:up", "Item:click", "Item:exit"}));
}

TEST_F(EventSystemTest, TwoPointersAreTrackedSeparately) {
    Target("A", {-200, 0}, true);
    Target("B", {200, 0}, true);
    events->PointerDown(0, Screen({-200, 0}));
    events->PointerDown(1, Screen({200, 0}));
    // A 30 px move starts a drag but stays inside the 100 px wide target, so no exit is recorded
    // before the release.
    events->PointerMove(0, Screen({-170, 0}));
    events->PointerMove(1, Screen({230, 0}));
    events->PointerUp(1, Screen({230, 0}));
    events->PointerUp(0, Screen({-170, 0}));
    EXPECT_EQ(Journal(), (V{"A:enter#0", "A:down#0", "B:enter#1", "B:down#1", "A:begin#0", "A:drag#0", "B:begin#1",
                            "B:drag#1", "B:up#1", "B:drop#1", "B:end#1", "B:exit#1", "A:up#0", "A:drop#0", "A:end#0",
                            "A:exit#0"}))
        << "released over itself, each dragged object is also the drop target";
}

TEST_F(EventSystemTest, TapByAnotherFingerDuringADragIsItsOwnClick) {
    Target("A", {0, 0}, true);
    events->PointerDown(0, Screen({-30, 0}));
    // Moving 30 px turns pointer 0 into a drag; the journal is then cleared so that what follows
    // shows the second finger alone.
    events->PointerMove(0, Screen({0, 0}));
    Journal().clear();
    events->Tap(Screen({20, 0}), 1);
    EXPECT_EQ(Journal(), (V{"A:enter#1", "A:down#1", "A:up#1", "A:click#1", "A:exit#1"}));
    Journal().clear();
    events->PointerUp(0, Screen({0, 0}));
    EXPECT_EQ(Journal(), (V{"A:up#0", "A:drop#0", "A:end#0", "A:exit#0"})) << "the dragging finger gets no click";
}

TEST_F(EventSystemTest, TouchesFromEngineInputArriveInTheFrame) {
    Target("Item", {0, 0});
    // Began and Ended are injected in separate frames, so the press and the release are handled
    // one after the other.
    engine::Input::InjectTouch(0, Screen({0, 0}), engine::TouchPhase::Began);
    engine->Frame();
    engine::Input::InjectTouch(0, Screen({0, 0}), engine::TouchPhase::Ended);
    engine->Frame();
    EXPECT_EQ(Journal(), (V{"Item:enter", "Item:down", "Item:up", "Item:click", "Item:exit"}));
}

TEST_F(EventSystemTest, MouseHoversAndClicksThroughEngineInput) {
    Target("Item", {0, 0});
    engine->Frame();
    EXPECT_TRUE(Journal().empty()) << "no mouse activity, no pointer";
    engine::Input::InjectMousePosition(Screen({0, 0}));
    engine->Frame();
    engine::Input::InjectMouseButton(0, true);
    engine->Frame();
    engine::Input::InjectMouseButton(0, false);
    engine->Frame();
    // The mouse has pointer id -1. Unlike a finger, it still hovers after the button is released,
    // so the exit is recorded when it moves off the item.
    EXPECT_TRUE(events->IsPointerOverGameObject(-1));
    engine::Input::InjectMousePosition(Screen({400, 0}));
    engine->Frame();
    EXPECT_EQ(Journal(), (V{"Item:enter", "Item:down", "Item:up", "Item:click", "Item:exit"}));
    EXPECT_FALSE(events->IsPointerOverGameObject(-1));
}

TEST_F(EventSystemTest, ScrollGoesToTheScrollHandlerUnderThePoint) {
    Target("List", {0, 0});
    // No pointer is down here; the scroll itself makes the target under the point receive an enter
    // first.
    events->Scroll(Screen({0, 0}), {0, 1});
    EXPECT_EQ(Journal(), (V{"List:enter", "List:scroll"}));
}

TEST_F(EventSystemTest, EngineWheelScrollsUnderTheMouseAlsoWhileAFingerIsDown) {
    Target("Item", {-300, 0});
    Target("List", {0, 0});
    // The finger rests on Item while the mouse is over List, so the journal shows that the wheel
    // follows the mouse position and not the active touch.
    engine::Input::InjectTouch(0, Screen({-300, 0}), engine::TouchPhase::Began);
    engine::Input::InjectMousePosition(Screen({0, 0}));
    engine::Input::InjectMouseScroll({0, -1});
    engine->Frame();
    engine->Frame();  // the wheel's step is over: no second scroll
    EXPECT_EQ(Journal(), (V{"Item:enter", "Item:down", "List:enter", "List:scroll"}));
}

TEST_F(EventSystemTest, EventTriggerEntriesFireAndThrowingOnesAreLogged) {
    auto* go = MakeImage(CanvasObject(), "T", {0, 0}, {50, 50})->GetGameObject();
    auto* trigger = go->AddComponent<engine::EventTrigger>();
    std::vector<std::string> seen;
    trigger->AddTrigger(engine::EventTriggerType::PointerDown, [&](engine::BaseEventData* e) {
        seen.push_back(std::string("down:") + e->TypeName());
    });
    // Registered ahead of the recording click entry on purpose: "click" in the list then proves
    // that an exception in one entry does not stop the next.
    trigger->AddTrigger(engine::EventTriggerType::PointerClick, [](engine::BaseEventData*) {
        throw std::runtime_error("trigger failed");
    });
    trigger->AddTrigger(engine::EventTriggerType::PointerClick, [&](engine::BaseEventData*) { seen.push_back("click"); });
    events->Tap(Screen({0, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"down:PointerEventData", "click"}));
    EXPECT_TRUE(log.Contains("trigger failed", engine::LogType::Exception));
}

TEST_F(EventSystemTest, DestroyingThePressedObjectMidGestureIsSafe) {
    auto* go = Target("Gone", {0, 0});
    events->PointerDown(0, Screen({0, 0}));
    // The object goes away while pointer 0 is still pressed on it. The later 50 px move would
    // start a drag on a live object; here neither a drag nor an up or exit may be recorded, and
    // nothing may be logged as an error.
    engine::Destroy(go);
    engine->Frame();
    events->PointerMove(0, Screen({50, 0}));
    events->PointerUp(0, Screen({50, 0}));
    EXPECT_EQ(Journal(), (V{"Gone:enter", "Gone:down"}));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
