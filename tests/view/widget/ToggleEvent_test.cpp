/*
 * Checks that a toggle's state shows and hides its linked objects, and that objects already in the
 * right state are left alone. Probes on the targets count activations and deactivations by object
 * name in one static map, which the tests clear before the step they measure. The toggle is
 * assembled while inactive, so activating it applies the starting state.
 */
#include "view/widget/ToggleEvent.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "view/ViewFixture.h"

namespace host {
namespace {

// Counts its object's activations and deactivations.
class ActiveProbe : public engine::Component {
public:
    // Static, so the counts of all probes meet here under their objects' names. An object that did
    // not switch has no entry, which lets the tests compare the whole map.
    static inline std::map<std::string, int> changes;
    const char* TypeName() const override { return "ActiveProbe"; }

protected:
    // Both directions add to the same count, so a needless off and on again would show up as 2.
    void OnEnable() override { ++changes[GetName()]; }
    void OnDisable() override { ++changes[GetName()]; }
};

class ToggleEventTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        target = Target("Target", true);
        uncheck = Target("Uncheck", false);
        extraA = Target("ExtraA", true);
        extraB = Target("ExtraB", false);
    }
    GameObject* Target(const std::string& name, bool active) {
        GameObject* go = GameObject::CreateChild(name, CanvasObject()->GetTransform(), true);
        go->AddComponent<ActiveProbe>();
        go->SetActive(active);
        return go;
    }
    // A toggle (starting at `on`) whose ToggleEvent shows and hides the targets.
    engine::Toggle* Make(bool on) {
        GameObject* go = MakeRect(CanvasObject(), "Toggle", {0, 0}, {40, 40})->GetGameObject();
        go->SetActive(false);
        auto* t = go->AddComponent<engine::Toggle>();
        // Set without a notification, so what happens on activation comes from the component's own
        // start and not from a change event.
        t->SetIsOnWithoutNotify(on);
        auto* e = go->AddComponent<ToggleEvent>();
        e->target = target;
        e->uncheckTarget = uncheck;
        e->checkTargets = {extraA, extraB};
        // Drops what building the targets has counted.
        ActiveProbe::changes.clear();
        go->SetActive(true);
        return t;
    }
    GameObject* target = nullptr;
    GameObject* uncheck = nullptr;
    GameObject* extraA = nullptr;
    GameObject* extraB = nullptr;
};

TEST_F(ToggleEventTest, OffHidesTheTargetsAndShowsTheOtherOneOnlySwitchingWhatDiffers) {
    engine::Toggle* t = Make(true);  // applied on creation: only ExtraB differs
    EXPECT_TRUE(target->IsActiveSelf());
    EXPECT_TRUE(extraB->IsActiveSelf());
    EXPECT_FALSE(uncheck->IsActiveSelf());
    // Target and ExtraA were already shown and Uncheck already hidden, so none of them may be
    // switched.
    EXPECT_EQ(ActiveProbe::changes, (std::map<std::string, int>{{"ExtraB", 1}}));

    ActiveProbe::changes.clear();
    t->SetIsOn(false);
    EXPECT_FALSE(target->IsActiveSelf());
    EXPECT_FALSE(extraA->IsActiveSelf());
    EXPECT_FALSE(extraB->IsActiveSelf());
    EXPECT_TRUE(uncheck->IsActiveSelf());
    EXPECT_EQ(ActiveProbe::changes, (std::map<std::string, int>{{"Target", 1}, {"ExtraA", 1}, {"ExtraB", 1}, {"Uncheck", 1}}));

    ActiveProbe::changes.clear();
    extraA->SetActive(true);  // something else showed one of them meanwhile
    // Cleared a second time, because showing ExtraA by hand was itself counted.
    ActiveProbe::changes.clear();
    t->SetIsOn(true);
    EXPECT_TRUE(target->IsActiveSelf());
    EXPECT_TRUE(extraA->IsActiveSelf());
    EXPECT_FALSE(uncheck->IsActiveSelf());
    // ExtraA is missing here since it was already showing when the toggle went on.
    EXPECT_EQ(ActiveProbe::changes, (std::map<std::string, int>{{"Target", 1}, {"ExtraB", 1}, {"Uncheck", 1}}));
}

TEST_F(ToggleEventTest, MissingTargetsAreSkippedAndATapSwitchesThem) {
    engine::Toggle* t = Make(false);
    // The component still refers to this object when the tap changes the state.
    engine::Destroy(uncheck);
    // Gives the toggle a graphic that the pointer can hit.
    t->GetGameObject()->AddComponent<engine::Image>();
    events->Tap(Screen({0, 0}));
    EXPECT_TRUE(t->GetIsOn());
    // The toggle started off, which hid this target, so the tap must have shown it.
    EXPECT_TRUE(target->IsActiveSelf());
    EXPECT_TRUE(extraA->IsActiveSelf());
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace host
