/*
 * Drives a ScrollRect from a Lua script and checks the outcome both from C++ and from the script.
 * The first Run leaves the component in the global s and the event log in the global moved. The
 * later Run and Eval calls read those globals, so the steps depend on their order.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/ScrollRect.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class ScrollRectBindingTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}});
    }
};

TEST_F(ScrollRectBindingTest, ScriptsSetUpAndDriveAScrollView) {
    engine::GameObject::Create("Content", true);
    ASSERT_EQ(Run(R"(
        local go = GameObject('List')
        s = go:AddComponent(ScrollRect)
        local content = GameObject.Find('Content').transform
        s.content = content
        s.horizontal = false
        s.movementType = ScrollRect.MovementType.Clamped
        s.elasticity = 0.25
        s.inertia = false
        s.decelerationRate = 0.5
        s.scrollSensitivity = 12
        s.velocity = Vector2(3, 4)
        moved = {}
        s.onValueChanged:AddListener(function(v) moved[#moved + 1] = string.format('%g,%g', v.x, v.y) end))"),
              "");
    auto* s = engine::GameObject::Find("List")->GetComponent<engine::ScrollRect>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->content.Get(), engine::GameObject::Find("Content")->GetComponent<engine::RectTransform>());
    EXPECT_FALSE(s->horizontal);
    EXPECT_EQ(s->movementType, engine::ScrollRect::MovementType::Clamped);
    EXPECT_FLOAT_EQ(s->elasticity, 0.25f);
    EXPECT_FALSE(s->inertia);
    EXPECT_FLOAT_EQ(s->decelerationRate, 0.5f);
    EXPECT_FLOAT_EQ(s->scrollSensitivity, 12);
    // The script never sets vertical or viewport, so this also pins what a new component reports
    // for them: true and nil.
    EXPECT_EQ(Eval("string.format('%g %g %s %s', s.velocity.x, s.velocity.y, tostring(s.vertical), tostring(s.viewport))")
                  .AsString(),
              "3 4 true nil");
    ASSERT_EQ(Run("s:StopMovement()"), "");
    EXPECT_FLOAT_EQ(s->GetVelocity().x, 0);
    // The listener writes its argument with %g, so (0, 0.5) is stored as "0,0.5". The check
    // compares the whole of moved, so an event raised by the setters or by StopMovement would fail
    // it too.
    s->onValueChanged.Invoke(engine::Vector2(0, 0.5f));
    EXPECT_EQ(Eval("table.concat(moved, ' ')").AsString(), "0,0.5");
    // Run gives an empty string on success, so a non-empty one is the script error a wrong type
    // has to raise.
    EXPECT_NE(Run("s.movementType = 'fast'"), "");
    EXPECT_NE(Run("s.content = s"), "") << "content takes a RectTransform";
}

}  // namespace
}  // namespace host
