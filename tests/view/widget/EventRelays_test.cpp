// The pointer relays: UpDownEventTrigger and EventTriggerListener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/EventTrigger.h"
#include "view/ViewFixture.h"
#include "view/widget/EventTriggerListener.h"
#include "view/widget/UpDownEventTrigger.h"

namespace host {
namespace {

// Both relays set the animator's integer Go to 1 on press and 2 on release before they call back.
// The tests make that order visible by recording Go inside the callbacks.
class EventRelaysTest : public gh::test::ViewFixture {
protected:
    // A 100 x 100 image at the centre, with an animator.
    GameObject* Pad() {
        GameObject* go = MakeRect(CanvasObject(), "Pad", {0, 0}, {100, 100})->GetGameObject();
        go->AddComponent<engine::Image>();
        animator = go->AddComponent<engine::Animator>();
        return go;
    }
    // Needs Pad() to have run, since that is what sets animator.
    int Go() const { return animator->GetInteger("Go"); }
    engine::Animator* animator = nullptr;
    std::vector<std::string> seen;
};

TEST_F(EventRelaysTest, UpDownDrivesThePressAnimationThenCallsBack) {
    GameObject* pad = Pad();
    UpDownEventTrigger* t = UpDownEventTrigger::Get(*pad);
    EXPECT_EQ(UpDownEventTrigger::Get(*pad), t) << "Get adds one only once";
    // Go is read at the moment of the call, so "down 1" proves that the animation was set before
    // the callback ran and not after it.
    t->onDown = [&](engine::PointerEventData* e) { seen.push_back("down " + std::to_string(Go()) + " #" + std::to_string(e->pointerId)); };
    t->onUp = [&](engine::PointerEventData* e) { seen.push_back("up " + std::to_string(Go()) + " #" + std::to_string(e->pointerId)); };
    events->PointerDown(3, Screen({0, 0}));
    EXPECT_EQ(Go(), 0) << "the animator is taken before the first frame";
    events->PointerUp(3, Screen({0, 0}));
    // The relay picks up its animator in this frame. The press above left Go at 0 for that reason,
    // and its records are cleared so that the next press and release stand alone.
    engine->Frame();
    seen.clear();
    events->PointerDown(3, Screen({10, 0}));
    EXPECT_EQ(Go(), 1);
    events->PointerUp(3, Screen({10, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"down 1 #3", "up 2 #3"}));

    // This press is left without a release, so the change from 1 to 2 can come from nothing but
    // the disabling.
    events->PointerDown(1, Screen({0, 0}));
    EXPECT_EQ(Go(), 1);
    t->SetEnabled(false);
    EXPECT_EQ(Go(), 2) << "disabling releases the press animation";
}

TEST_F(EventRelaysTest, ListenerRelaysEveryEventToItsCallbackAndKeepsTheTriggersEntries) {
    GameObject* pad = Pad();
    EventTriggerListener* l = EventTriggerListener::Get(*pad);
    EXPECT_EQ(EventTriggerListener::Get(*pad), l);
    engine->Frame();  // takes the animator
    auto note = [&](const char* what) {
        // The name is captured by value because the parameter of note is gone by the time the
        // event arrives. The cast tells pointer events from plain ones such as select, which carry
        // no pointer id and are noted without the "#" part.
        return [&, what](engine::BaseEventData* e) {
            auto* p = dynamic_cast<engine::PointerEventData*>(e);
            seen.push_back(std::string(what) + (p ? "#" + std::to_string(p->pointerId) : "") + " go=" + std::to_string(Go()));
        };
    };
    l->onClick = note("click");
    l->onDown = note("down");
    l->onEnter = note("enter");
    l->onExit = note("exit");
    l->onUp = note("up");
    l->onSelect = note("select");
    l->onUpdateSelect = note("updateSelect");
    l->onBeginDrag = note("begin");
    l->onDrag = note("drag");
    l->onEndDrag = note("end");
    int entries = 0;
    // An entry of the underlying trigger for the same event as onDown: both must run, so the relay
    // may not replace the trigger's own dispatch.
    l->AddTrigger(engine::EventTriggerType::PointerDown, [&](engine::BaseEventData*) { ++entries; });

    events->PointerDown(0, Screen({0, 0}));
    events->PointerUp(0, Screen({0, 0}));
    // The exit comes last because the pointer leaves the pad when it is lifted, after the click
    // has been delivered.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter#0 go=0", "down#0 go=1", "up#0 go=2", "click#0 go=2", "exit#0 go=2"}));
    EXPECT_EQ(entries, 1);

    seen.clear();
    events->PointerDown(0, Screen({0, 0}));
    events->PointerMove(0, Screen({30, 0}));
    // The pad reaches 50 from the centre, so 200 is outside: the exit is sent before that move's
    // drag. The release then gives up and end but no click.
    events->PointerMove(0, Screen({200, 0}));
    events->PointerUp(0, Screen({200, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"enter#0 go=2", "down#0 go=1", "begin#0 go=1", "drag#0 go=1", "exit#0 go=1",
                                              "drag#0 go=1", "up#0 go=2", "end#0 go=2"}));

    seen.clear();
    engine::BaseEventData data(events);
    // The handlers are called directly, with plain event data, so the notes hold no pointer id.
    l->OnSelect(data);
    l->OnUpdateSelected(data);
    EXPECT_EQ(seen, (std::vector<std::string>{"select go=2", "updateSelect go=2"}));
    l->SetEnabled(false);
    EXPECT_EQ(Go(), 2);
}

}  // namespace
}  // namespace host
