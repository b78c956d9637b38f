/*
 * Checks how UI events reach script listeners and what a script may do with the data it is given.
 * Triggers are filled from Lua and fired from C++ by calling the On... methods directly, so no
 * real input is needed. The listeners write what they saw into Lua globals, which the tests then
 * read back. The second test binds a bare engine event by hand and sends nil and a kept copy
 * through it from the script side.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "script/ScriptHostFixture.h"
#include "bind/BindSupport.h"

namespace host {
namespace {

class EventTriggerBindingTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}});
    }
};

TEST_F(EventTriggerBindingTest, PointerListenerReceivesACopyOfTheEventData) {
    // The listener does two things: it formats the data at once into `got`, and it keeps the
    // object in `kept` for reading after the event is over. AddTrigger returns an id, which is
    // needed later to remove the listener.
    ASSERT_EQ(Run(R"(
        got = {}
        local go = GameObject('Pad')
        trigger = go:AddComponent(EventTrigger)
        downId = trigger:AddTrigger(EventTriggerType.PointerDown, function(e)
            kept = e
            got[#got + 1] = string.format('%d@%g,%g press=%s drag=%s', e.pointerId, e.position.x, e.position.y,
                                          e.pointerPress.name, tostring(e.pointerDrag))
        end)
        trigger:AddTrigger(EventTriggerType.Select, function(e) got[#got + 1] = 'select:' .. tostring(e.used) end))"),
              "");
    engine::GameObject* pad = engine::GameObject::Find("Pad");
    auto* trigger = pad->GetComponent<engine::EventTrigger>();
    engine::PointerEventData data;
    data.pointerId = 3;
    data.position = {10, 20};
    data.delta = {1, -2};
    data.clickCount = 2;
    data.dragging = true;
    data.button = engine::PointerEventData::InputButton::Right;
    data.pointerPress = pad;
    trigger->OnPointerDown(data);
    // Select carries plain base data without pointer fields, so its listener reads only `used`.
    engine::BaseEventData selection;
    trigger->OnSelect(selection);
    EXPECT_EQ(Eval("table.concat(got, ' | ')").AsString(), "3@10,20 press=Pad drag=nil | select:false");

    data.pointerId = 9;  // the script holds a copy taken when the event fired
    data.position = {0, 0};
    // The answers are those of the moment the event fired: pointer 3 and x = 10, not the 9 and 0
    // written since. IsPointerMoving is true because the copied delta was (1, -2).
    EXPECT_EQ(Eval("string.format('%d %g %g %d %d %s %s', kept.pointerId, kept.position.x, kept.delta.y, kept.clickCount, "
                   "kept.button, tostring(kept.dragging), tostring(kept:IsPointerMoving()))")
                  .AsString(),
              "3 10 -2 2 1 true true");
    EXPECT_EQ(Eval("kept.button == PointerEventData.InputButton.Right").AsBool(), true);
    EXPECT_NE(Run("kept.pointerId = 1").find("read-only"), std::string::npos);

    // Removal takes both the event type and the id. Emptying `got` in the same step means that any
    // entry found afterwards can only come from a listener that survived.
    ASSERT_EQ(Run("assert(trigger:RemoveTrigger(EventTriggerType.PointerDown, downId)); got = {}"), "");
    trigger->OnPointerDown(data);
    EXPECT_EQ(Eval("#got").AsInt(), 0);
    EXPECT_NE(Run("trigger:AddTrigger(99, function() end)").find("unknown event type"), std::string::npos);
}

TEST_F(EventTriggerBindingTest, EventDataEventPassesItsArgumentThrough) {
    auto* trigger = engine::GameObject::Create("Host", true)->AddComponent<engine::EventTrigger>();
    engine::Event<engine::BaseEventData*> event;
    // The event is a local variable of this test, bound with the trigger as its owner. Scripts may
    // use `ev` only while this function runs.
    script::detail::PushOne(L(), ScriptEvent(*trigger, event));
    lua_setglobal(L(), "ev");
    // `held = held or e` keeps the first data object that is not nil, so the copy from the C++
    // call is at hand for the script's own Invoke.
    ASSERT_EQ(Run("ids = {}; ev:AddListener(function(e) ids[#ids + 1] = e and e.pointerId or 'none'; held = held or e end)"), "");
    engine::PointerEventData data;
    data.pointerId = 5;
    event.Invoke(&data);
    ASSERT_EQ(Run("ev:Invoke(nil); ev:Invoke(held)"), "") << "a script hands a copy back in";
    // One entry for each Invoke: 5 from C++, "none" for nil, and 5 again from the held copy.
    EXPECT_EQ(Eval("table.concat(ids, ',')").AsString(), "5,none,5");
    EXPECT_NE(Run("ev:Invoke(5)"), "");
}

}  // namespace
}  // namespace host
