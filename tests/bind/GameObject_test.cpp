/*
 * Checks the script side of game objects: making, finding, parenting, copying and destroying them,
 * with components looked up by class table, and the time, preference and log calls games use
 * beside them. Objects are mostly made in Lua and then examined from both Lua and C++, which shows
 * that the two see the same object. Much of the rest concerns errors, whose text must tell the
 * script author which member or argument was wrong. Each test starts its own host with an empty
 * Main script.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

class GameObjectBindingTest : public gh::test::ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", ""}});
    }
};

TEST_F(GameObjectBindingTest, CreateFindAndInspectObjects) {
    ASSERT_EQ(Run(R"(
        go = GameObject('Hero')
        go.layer = 5
        child = GameObject('Sword')
        child.transform:SetParent(go.transform)
        child.transform.localPosition = Vector3(1, 2, 3))"), "");
    engine::GameObject* hero = engine::GameObject::Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetLayer(), 5);
    EXPECT_TRUE(Eval("GameObject.Find('Hero') == go").AsBool());
    EXPECT_TRUE(Eval("GameObject.Find('Nobody') == nil").AsBool());
    EXPECT_EQ(Eval("go.name").AsString(), "Hero");
    EXPECT_TRUE(Eval("go.activeSelf").AsBool());
    EXPECT_EQ(Eval("go.transform.childCount").AsInt(), 1);
    // The parent stays at the origin, so the child's local y of 2 is its world y as well.
    EXPECT_EQ(Eval("child.transform.position.y").AsNumber(), 2);
    EXPECT_TRUE(Eval("child.transform.parent == go.transform").AsBool());
    ASSERT_EQ(Run("go:SetActive(false)"), "");
    EXPECT_FALSE(hero->IsActiveSelf());
    // Only the parent was switched off. The child reads inactive in the hierarchy because that
    // depends on its ancestors too.
    EXPECT_FALSE(Eval("child.activeInHierarchy").AsBool());
}

TEST_F(GameObjectBindingTest, ComponentsByClassTable) {
    ASSERT_EQ(Run(R"(
        go = GameObject('Ok')
        b = go:AddComponent(Button))"), "");
    EXPECT_NE(engine::GameObject::Find("Ok")->GetComponent<engine::Button>(), nullptr);
    EXPECT_TRUE(Eval("go:GetComponent(Button) == b").AsBool());
    EXPECT_TRUE(Eval("go:GetComponent(Selectable) == b").AsBool()) << "a base class finds the derived component";
    EXPECT_TRUE(Eval("go:GetComponent(Text) == nil").AsBool());
    EXPECT_TRUE(Eval("go:GetComponent(Transform) == go.transform").AsBool());
    // The two are the Button and the Transform the object has from the start.
    EXPECT_EQ(Eval("#go:GetComponents(Component)").AsInt(), 2);
    EXPECT_TRUE(Eval("b.gameObject == go").AsBool());
    // Three different refusals: Transform is a component but the object already has one, an empty
    // table is not a class at all, and Vector3 is a class but not a component.
    EXPECT_NE(Run("go:AddComponent(Transform)"), "");
    EXPECT_NE(Run("go:AddComponent({})").find("class expected"), std::string::npos);
    EXPECT_NE(Run("go:AddComponent(Vector3)"), "");
}

TEST_F(GameObjectBindingTest, WrongArgumentsAndUnknownMembersAreScriptErrors) {
    ASSERT_EQ(Run("go = GameObject('x')"), "");
    // Each message is a fragment to look for, so most rows pin just the member's name and leave
    // the wording free. The first row fixes the whole text, including that arguments are counted
    // from 1 without the object itself.
    struct Case { const char* code; const char* message; } cases[] = {
        {"go:SetActive('yes')", "bad argument #1 to 'GameObject.SetActive' (boolean expected, got string)"},
        {"go:SetActive()", "GameObject.SetActive"},
        {"go.layer = 40", "layer"},
        {"go:Fly()", "'GameObject' has no member 'Fly'"},
        {"local x = go.wings", "'GameObject' has no member 'wings'"},
        {"go.activeSelf = false", "read-only"},
        {"Vector3(1, 'a', 3)", "Vector3"},
        {"Time.timeScale = -1", "timeScale"},
    };
    for (const auto& c : cases) {
        std::string error = Run(c.code);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " -> " << error;
    }
}

TEST_F(GameObjectBindingTest, DestroyedObjectsAreSafeToHold) {
    ASSERT_EQ(Run(R"(
        go = GameObject('Doomed')
        other = GameObject('Other')
        t = go.transform
        Object.Destroy(go))"), "");
    engine->RunFrames(2);  // the memory is freed at frame end
    // IsNull is how a script asks whether a reference is still usable: it is true for a destroyed
    // object, for its transform and for nil itself. The variable `go` still holds a value, so a
    // plain Lua truth test would not tell.
    EXPECT_TRUE(Eval("IsNull(go) and IsNull(t) and IsNull(nil) and not IsNull(other)").AsBool());
    EXPECT_FALSE(Eval("go == other").AsBool());
    EXPECT_NE(Run("go:SetActive(true)").find("destroyed"), std::string::npos);
    // Reading a property of a destroyed object is an error as well, and it must name the class and
    // the member so that the script line can be found.
    std::string error = Run("local n = t.position");
    EXPECT_NE(error.find("Transform.position"), std::string::npos) << error;
    EXPECT_NE(error.find("destroyed"), std::string::npos) << error;
    // Passed as an argument, a destroyed object reads as nil.
    EXPECT_EQ(Run("other.transform:SetParent(t)"), "");
    EXPECT_TRUE(Eval("other.transform.parent == nil").AsBool());
}

TEST_F(GameObjectBindingTest, InstantiateCopiesObjects) {
    ASSERT_EQ(Run(R"(
        src = GameObject('Src')
        src:AddComponent(GameFrame)
        copy = Object.Instantiate(src))"), "");
    // The copy takes the source's name with "(Clone)" added, so a search for "Src" does not mean
    // the copy.
    EXPECT_EQ(Eval("copy.name").AsString(), "Src(Clone)");
    EXPECT_TRUE(Eval("copy ~= src and copy:GetComponent(GameFrame) ~= nil").AsBool());
}

TEST_F(GameObjectBindingTest, TimeAndApplication) {
    // Frames are run first so that the clock and the counter have moved on. The fixture steps 1/60
    // of a second a frame, and the small tolerances allow for float values read as Lua numbers.
    engine->RunFrames(3);
    EXPECT_EQ(Eval("Time.frameCount").AsInt(), engine::Time::frameCount);
    EXPECT_NEAR(Eval("Time.deltaTime").AsNumber(), 1.0 / 60, 1e-6);
    EXPECT_NEAR(Eval("Time.time").AsNumber(), engine::Time::time, 1e-4);
    ASSERT_EQ(Run("Time.timeScale = 0.5"), "");
    EXPECT_FLOAT_EQ(engine::Time::GetTimeScale(), 0.5f);
    EXPECT_FALSE(engine->IsQuitRequested());
    ASSERT_EQ(Run("Application.Quit()"), "");
    // Quit only raises a request that the host can read. The engine is still there, and the lines
    // below go on using it.
    EXPECT_TRUE(engine->IsQuitRequested());
    ASSERT_EQ(Run("PlayerPrefs.SetInt('Resolution', 1); PlayerPrefs.SetString('LoginType', 'qq')"), "");
    EXPECT_EQ(Eval("PlayerPrefs.GetInt('Resolution')").AsInt(), 1);
    // The second argument is returned when the key was never stored.
    EXPECT_EQ(Eval("PlayerPrefs.GetInt('Missing', 7)").AsInt(), 7);
    EXPECT_EQ(Eval("PlayerPrefs.GetString('LoginType')").AsString(), "qq");
    ASSERT_EQ(Run("Debug.Log('from debug'); print('from print', 1)"), "");
    EXPECT_TRUE(log.Contains("from debug", engine::LogType::Log));
    // print joins its arguments with a tab, as in standard Lua, and goes to the engine's log at
    // the same level as Debug.Log.
    EXPECT_TRUE(log.Contains("from print\t1", engine::LogType::Log));
}

}  // namespace
}  // namespace host
