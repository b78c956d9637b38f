/*
 * Switches toggles by setter, by press and by simulated tap, and checks the resulting state and
 * the callbacks heard. A setter call that leaves the state as it was stays silent, and so does the
 * variant without notification. In a group, switching one toggle on switches the other off, and
 * the last one on stays on unless the group allows otherwise.
 */
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/ToggleGroup.h"

using engine::Toggle;
using engine::ToggleGroup;

namespace {

class ToggleTest : public uitest::UiTest {
protected:
    Toggle* Make(const std::string& name, engine::Vector2 pos = {0, 0}) {
        auto* go = MakeRect(CanvasObject(), name, pos, {40, 40})->GetGameObject();
        // The image gives the toggle a graphic for the raycast to hit; the tap test depends on it.
        go->AddComponent<engine::Image>();
        return go->AddComponent<Toggle>();
    }
};

TEST_F(ToggleTest, FiresOnChangeOnly) {
    Toggle* t = Make("T");
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    t->SetIsOn(false);  // already off
    t->SetIsOn(true);
    t->SetIsOn(true);
    t->SetIsOnWithoutNotify(false);
    t->SetIsOn(false);  // already off again
    // The silent write had left the toggle off, so the press turns it on and supplies the second
    // true.
    t->Press();
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(t->GetIsOn());
}

TEST_F(ToggleTest, ClickThroughEventSystemFlipsIt) {
    Toggle* t = Make("T", {100, 0});
    int changes = 0;
    t->onValueChanged.AddListener([&](bool) { ++changes; });
    events->Tap(Screen({100, 0}));
    events->Tap(Screen({100, 0}));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(t->GetIsOn());
    t->SetInteractable(false);
    events->Tap(Screen({100, 0}));
    EXPECT_EQ(changes, 2) << "a non-interactable toggle ignores clicks";
}

TEST_F(ToggleTest, GroupKeepsOneOn) {
    auto* group = CanvasObject()->AddComponent<ToggleGroup>();
    Toggle* a = Make("A");
    Toggle* b = Make("B");
    a->SetGroup(group);
    b->SetGroup(group);
    std::vector<std::string> seen;
    a->onValueChanged.AddListener([&](bool v) { seen.push_back(std::string("a") + (v ? "1" : "0")); });
    b->onValueChanged.AddListener([&](bool v) { seen.push_back(std::string("b") + (v ? "1" : "0")); });
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->GetIsOn());
    b->SetIsOn(false);  // the last one on cannot be switched off
    EXPECT_TRUE(b->GetIsOn());
    group->allowSwitchOff = true;
    b->SetIsOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    // The order matters: the group switches "a" off before "b" reports that it is on. The refused
    // switch-off of "b" leaves no entry, so "b0" comes from the later, allowed one.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "a0", "b1", "b0"}));
}

}  // namespace
