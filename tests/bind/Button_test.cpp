/*
 * Checks the UI events from both sides: Lua adds, removes and invokes listeners, while C++ looks
 * the control up and fires or counts them directly. Run returns the error text, so an empty string
 * means success.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class UIEventBindingTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}});
    }
};

TEST_F(UIEventBindingTest, ButtonClickListenersAddInvokeRemove) {
    ASSERT_EQ(Run(R"(
        clicks = 0
        b = GameObject('Ok'):AddComponent(Button)
        f = function() clicks = clicks + 1 end
        b.onClick:AddListener(f)
        b.onClick:AddListener(function() clicks = clicks + 10 end))"), "");
    auto* button = engine::GameObject::Find("Ok")->GetComponent<engine::Button>();
    button->onClick.Invoke();
    // Both listeners ran once: 1 + 10.
    EXPECT_EQ(Eval("clicks").AsInt(), 11);
    ASSERT_EQ(Run("b.onClick:RemoveListener(f); b.onClick:RemoveListener(function() end); b.onClick:Invoke()"), "");
    // Only f is gone, so the invoke adds 10 to 11. Removing the fresh function changed nothing,
    // because it is a different closure from the one that was added.
    EXPECT_EQ(Eval("clicks").AsInt(), 21);
    EXPECT_EQ(Eval("b.onClick:GetListenerCount()").AsInt(), 1);
    ASSERT_EQ(Run("b.onClick:RemoveAllListeners()"), "");
    EXPECT_EQ(button->onClick.GetListenerCount(), 0);
    EXPECT_NE(Run("b.onClick:AddListener(nil)"), "");
}

TEST_F(UIEventBindingTest, OneArgumentEventsPassTheirValue) {
    ASSERT_EQ(Run(R"(
        got = {}
        local go = GameObject('Controls')
        t = go:AddComponent(Toggle)
        s = go:AddComponent(Slider)
        t.onValueChanged:AddListener(function(v) got[#got + 1] = 'toggle:' .. tostring(v) end)
        s.onValueChanged:AddListener(function(v) got[#got + 1] = string.format('slider:%.1f', v) end)
        t.isOn = true
        s.value = 0.5
        s.onValueChanged:Invoke(0.25))"), "");
    // The assignments fire the events by themselves, and Invoke passes 0.25 without setting the
    // slider. "%.1f" prints that as 0.2, since 0.25 is an exact tie and is rounded to the even
    // digit.
    EXPECT_EQ(Eval("table.concat(got, ',')").AsString(), "toggle:true,slider:0.5,slider:0.2");
    EXPECT_NE(Run("s.onValueChanged:Invoke('high')"), "");
}

TEST_F(UIEventBindingTest, AListenerErrorIsLoggedAndOthersStillRun) {
    ASSERT_EQ(Run(R"(
        ran = false
        b = GameObject('Ok'):AddComponent(Button)
        b.onClick:AddListener(function() error('listener broke') end)
        b.onClick:AddListener(function() ran = true end)
        b.onClick:Invoke())"), "");
    EXPECT_TRUE(Eval("ran").AsBool());
    // The error goes to the log as an exception, and the Invoke call itself still succeeds.
    EXPECT_TRUE(log.Contains("listener broke", engine::LogType::Exception));
}

TEST_F(UIEventBindingTest, EventsOfDestroyedControlsRaise) {
    // The event is kept in e beforehand, so the failure comes from using an event whose button is
    // gone, not from reading onClick.
    ASSERT_EQ(Run("b = GameObject('Ok'):AddComponent(Button); e = b.onClick; Object.Destroy(b.gameObject)"), "");
    EXPECT_NE(Run("e:AddListener(function() end)").find("destroyed"), std::string::npos);
}

}  // namespace
}  // namespace host
