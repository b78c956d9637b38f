// The engine's and the UI toolkit's lists as scripts see them: every class they register is
// sampled by the script API package, and the bindings with logic of their own (raycast hits,
// enumerations checked on the way in, objects made with components, value types with
// out-parameters, event handlers driven from scripts) answer as a game relies on.
#include "bind/EngineBindList.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "bind/UiBindList.h"
#include "engine/core/GameObject.h"
#include "engine/net/AudioType.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Files.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/physics/BoxCollider.h"
#include "script/ScriptHostFixture.h"
#include "script/lua/ClassRegistry.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/Registration.h"

namespace gh::test {
namespace {

// The path starts from the GH_SOURCE_DIR macro, so the test reads the sample script in the source
// tree, whatever directory it is run from.
const std::string kSamples = std::string(GH_SOURCE_DIR) + "/tests/scriptapi/bundles/script.ab/Api_EngineClasses.lua";

// Every test gets a started script host, whose Run and Eval work on globals that stay alive
// between calls. That is why one call can set `hit` or `c` and later ones read it.
class EngineBindListTest : public ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        // An unreadable sample file becomes an empty script here, so set-up goes on and the
        // trouble shows only in the test that asks for the samples. ScriptApi answers with an
        // empty table, so requiring it brings in nothing.
        Start({{"Main", "function main() end"},
               {"Api_EngineClasses", engine::Files::ReadAllText(kSamples).value_or("")},
               {"ScriptApi", "return {}"}});
    }
    // Evaluates an expression to one string and splits it at white space. The set drops order and
    // repeats: "A B A" gives {A, B}. Names with spaces in them would be torn apart.
    std::set<std::string> Words(const std::string& expr) {
        std::set<std::string> out;
        std::istringstream in(Eval(expr).AsString());
        for (std::string w; in >> w;) out.insert(w);
        return out;
    }
    // The script-visible names of every class the engine and UI lists register, run alone
    // against a runtime of their own: globals, and classes nested one level inside a global
    // class table ("CanvasScaler.ScaleMode" would be one if it were a class).
    std::set<std::string> ListedClasses() {
        // A second runtime, apart from the fixture's, holds just what the two lists put there, so
        // nothing the host or a script adds can count as listed.
        script::LuaRuntime rt;
        script::Registration registration(rt, {host::EngineBindList::GetBindList(), host::UiBindList::GetBindList()});
        registration.RunAll();
        // A binding that failed would leave its class out of the result, and the comparison would
        // then blame the samples. Checking the count first points at the real cause.
        EXPECT_EQ(registration.Failed(), 0u) << log.Dump();
        lua_State* s = rt.State();
        // The walk gathers candidates, not classes: library tables come along too, and since _G
        // holds itself, so do names such as "_G.GameObject". The class lookup below sorts them
        // out. Joining with spaces lets a single string carry the whole list back to C++.
        EXPECT_EQ(luaL_dostring(s, R"(
            local out = {}
            for k, v in pairs(_G) do
                if type(k) == 'string' and type(v) == 'table' then
                    out[#out + 1] = k
                    for k2, v2 in pairs(v) do
                        if type(k2) == 'string' and type(v2) == 'table' then out[#out + 1] = k .. '.' .. k2 end
                    end
                end
            end
            return table.concat(out, ' '))"), LUA_OK);
        // luaL_dostring leaves the joined string on top of the stack. The stream copies it, so the
        // words no longer depend on Lua's memory.
        std::istringstream in(lua_tostring(s, -1));
        std::set<std::string> out;
        for (std::string w; in >> w;)
            if (rt.Classes().FindByName(w)) out.insert(w);
        // The filter above can only lose classes, so equal counts prove that none was missed. A
        // class nested two tables deep, for instance, would make the set smaller than ClassCount.
        EXPECT_EQ(out.size(), rt.Classes().ClassCount()) << "a class is registered under a name this walk does not reach";
        return out;
    }
};

// The sample file names each class of the engine and UI lists once: a class added to a list
// without a sample, or a sample of a class that is gone, shows up here.
TEST_F(EngineBindListTest, EveryEngineAndUiClassHasASampleInTheScriptApiPackage) {
    const std::set<std::string> registered = ListedClasses();
    // Eval is given an expression, so the loop is wrapped in a function that is called on the
    // spot. The keys of the module's `checks` table are the class names, nested ones written with
    // a dot as in ListedClasses.
    const std::set<std::string> sampled = Words(R"((function()
        local out = {}
        for name in pairs(require('Api_EngineClasses').checks) do out[#out + 1] = name end
        return table.concat(out, ' ')
    end)())");
    // Two passes rather than one comparison of sets, so that a failure names the class and says
    // which side lacks it.
    for (const std::string& name : registered) EXPECT_TRUE(sampled.count(name)) << name << " has no sample";
    for (const std::string& name : sampled) EXPECT_TRUE(registered.count(name)) << name << " is not registered";
    // A floor against a hollow pass: if both sets came out empty, the two loops above would check
    // nothing and still succeed.
    EXPECT_GT(host::EngineBindList::GetBindList().size() + host::UiBindList::GetBindList().size(), 90u);
}

TEST_F(EngineBindListTest, RaycastsReturnTheHitWithItsColliderAndTheHitFlag) {
    auto* go = engine::GameObject::Create("Wall");
    go->GetTransform()->SetPosition({0, 0, 10});
    auto* box = go->AddComponent<engine::BoxCollider>();
    // Centred on z = 10 and 2 deep, the box has its near face at z = 9, which gives the distance 9
    // expected from the origin. It spans -2 to 2 in x and y, so the ray starting at (1, 1, 0)
    // meets it as well.
    box->size = {4, 4, 2};
    // Raycast returns the flag first and the hit second. The calls cover a pair of vectors, a Ray
    // with distance and layers, a limit of 5 that ends before the wall at 9, a ray against one
    // collider, and RaycastAll, which returns a list.
    ASSERT_EQ("", Run(R"(
        ok, hit = Physics.Raycast(Vector3.zero, Vector3.forward)
        okRay, hitRay = Physics.Raycast(Ray(Vector3.zero, Vector3.forward), 100, Physics.AllLayers)
        short = Physics.Raycast(Vector3.zero, Vector3.forward, 5)
        own, ownHit = GameObject.Find('Wall'):GetComponent(Collider):Raycast(Ray(Vector3(1, 1, 0), Vector3.forward), 20)
        all = Physics.RaycastAll(Vector3(0, 0, -5), Vector3.forward))"));
    EXPECT_TRUE(Eval("ok and okRay and own").AsBool());
    EXPECT_FALSE(Eval("short").AsBool()) << "the wall is beyond the distance";
    EXPECT_EQ(Eval("hit.distance").AsNumber(), 9);
    EXPECT_EQ(Eval("hitRay.point.z").AsNumber(), 9);
    EXPECT_TRUE(Eval("hit.normal == Vector3(0, 0, -1) and hit.collider == hitRay.collider").AsBool());
    EXPECT_EQ(Eval("hit.gameObject.name").AsString(), "Wall");
    EXPECT_TRUE(Eval("ownHit.point == Vector3(1, 1, 9)").AsBool());
    EXPECT_EQ(Eval("#all").AsInt(), 1);
    // A hit kept past its collider reads nil, not freed memory.
    ASSERT_EQ("", Run("Object.DestroyImmediate(GameObject.Find('Wall'))"));
    engine->RunFrames(1);
    // The distance is still 9 because it is a plain number kept in the hit, while the collider and
    // its object are gone and must read nil.
    EXPECT_TRUE(Eval("hit.collider == nil and hit.gameObject == nil and hit.distance == 9").AsBool());
    // The trigger setting 3 is out of range, and the error has to name its enumeration. The call
    // must be refused although no wall is left to hit.
    EXPECT_NE(Run("Physics.Raycast(Vector3.zero, Vector3.forward, 5, -1, 3)").find("QueryTriggerInteraction"),
              std::string::npos);
}

// Values scripts pass for enumerations are checked; a wrong one is an error and changes nothing.
TEST_F(EngineBindListTest, EnumerationsOutOfRangeAreRefusedAndLeaveTheValue) {
    // Each row makes a component, tries one value just outside the enumeration and names the type
    // the error must mention. Values above the range and one below zero are both covered.
    struct Case {
        const char* make;    // a component, in `c`
        const char* field;
        const char* bad;
        const char* named;   // the enumeration the error names
    } cases[] = {
        {"Light", "type", "4", "LightType"},
        {"Light", "shadows", "-1", "LightShadows"},
        {"AudioSource", "rolloffMode", "3", "AudioRolloffMode"},
        {"Animator", "cullingMode", "3", "AnimatorCullingMode"},
        {"ScrollPositionController", "snapEase", "4", "ScrollPositionController.Ease"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.make) + "." + c.field);
        // The object is made with a RectTransform so that the same line serves UI components and
        // plain ones. `before` records the default, which the refused assignment must leave in
        // place.
        ASSERT_EQ("", Run(std::string("c = GameObject('E', RectTransform):AddComponent(") + c.make + "); before = c." + c.field));
        EXPECT_NE(Run(std::string("c.") + c.field + " = " + c.bad).find(c.named), std::string::npos);
        EXPECT_TRUE(Eval(std::string("c.") + c.field + " == before").AsBool());
    }
    // An enumeration passed as a method argument is checked just like one assigned to a field.
    EXPECT_NE(Run("c = GameObject('P'):AddComponent(ParticleSystem); c:Stop(true, 2)").find("ParticleSystemStopBehavior"),
              std::string::npos);
}

// Enumeration tables carry the engine's own values, so a script's constant means what the
// engine means by it.
TEST_F(EngineBindListTest, EnumerationTablesCarryTheEngineValues) {
    // The expected numbers are cast from the engine's own enumerators rather than written out, so
    // renumbering one in the engine without the script table fails here. The rows cover tables
    // nested in a class, such as Slider.Direction, and global ones, such as AudioType.
    struct Case {
        const char* expr;
        int value;
    } cases[] = {
        {"GridLayoutGroup.Constraint.FixedRowCount", static_cast<int>(engine::GridLayoutGroup::Constraint::FixedRowCount)},
        {"InputField.ContentType.Pin", static_cast<int>(engine::InputField::ContentType::Pin)},
        {"ContentSizeFitter.FitMode.PreferredSize", static_cast<int>(engine::ContentSizeFitter::FitMode::PreferredSize)},
        {"Slider.Direction.TopToBottom", static_cast<int>(engine::Slider::Direction::TopToBottom)},
        {"FontStyle.BoldAndItalic", static_cast<int>(engine::Text::FontStyle::BoldAndItalic)},
        {"Selectable.SelectionState.Disabled", static_cast<int>(engine::Selectable::SelectionState::Disabled)},
        {"NetworkReachability.ReachableViaCarrierDataNetwork",
         static_cast<int>(engine::NetworkReachability::ReachableViaCarrierDataNetwork)},
        {"AudioType.WAV", static_cast<int>(engine::AudioType::WAV)},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expr).AsInt(), c.value) << c.expr;
}

TEST_F(EngineBindListTest, AnObjectMadeWithComponentsGetsThemOrIsNotMadeAtAll) {
    ASSERT_EQ("", Run("ui = GameObject('Panel', RectTransform, Canvas, CanvasScaler)"));
    EXPECT_TRUE(Eval("ui:GetComponent(RectTransform) ~= nil and ui:GetComponent(CanvasScaler) ~= nil").AsBool());
    ASSERT_EQ("", Run("plain = GameObject('Plain', Light)"));
    // Without RectTransform among the classes, the object has no RectTransform, so Light alone
    // does not bring one.
    EXPECT_TRUE(Eval("plain:GetComponent(RectTransform) == nil and plain:GetComponent(Light) ~= nil").AsBool());
    // Light is a valid component and Vector3 is a class but not a component, so the refusal comes
    // on the second class, when the first may already have been dealt with. The frame that follows
    // lets any deferred destruction finish before the search.
    EXPECT_NE(Run("GameObject('Broken', Light, Vector3)"), "");
    engine->RunFrames(1);
    EXPECT_TRUE(Eval("GameObject.Find('Broken') == nil").AsBool()) << "no half-made object stays";
}

TEST_F(EngineBindListTest, ComponentsFindComponentsAroundTheirObject) {
    // Root has two children with a Light each, and the second child is switched off. The counts 1
    // and 2 below differ by that inactive child, which is found only when `true` is passed.
    ASSERT_EQ("", Run(R"(
        root = GameObject('Root')
        child = GameObject('Child')
        child.transform:SetParent(root.transform)
        light = child:AddComponent(Light)
        hidden = GameObject('Hidden')
        hidden.transform:SetParent(root.transform)
        hiddenLight = hidden:AddComponent(Light)
        hidden:SetActive(false))"));
    EXPECT_TRUE(Eval("root.transform:GetComponentInChildren(Light) == light").AsBool());
    EXPECT_EQ(Eval("#root.transform:GetComponentsInChildren(Light)").AsInt(), 1);
    EXPECT_EQ(Eval("#root.transform:GetComponentsInChildren(Light, true)").AsInt(), 2);
    // The search upwards starts at the component's own object, so it returns the child's transform
    // and not the root's.
    EXPECT_TRUE(Eval("light:GetComponentInParent(Transform) == child.transform").AsBool());
    EXPECT_EQ(Eval("#light:GetComponents(Light)").AsInt(), 1);
}

TEST_F(EngineBindListTest, ValueTypesWithOutParametersAndIndexChecks) {
    // IntersectRay returns a flag and a distance. A miss still gives two values, so a script can
    // always unpack both.
    EXPECT_TRUE(Eval("select('#', Bounds(Vector3.zero, Vector3.one):IntersectRay(Ray(Vector3(0, 5, 0), Vector3.up))) == 2").AsBool());
    EXPECT_TRUE(Eval("not Bounds(Vector3.zero, Vector3.one):IntersectRay(Ray(Vector3(0, 5, 0), Vector3.up))").AsBool());
    // A box of size 2 around the origin begins at x = -1, so a ray from x = -4 enters it after 3
    // units.
    EXPECT_EQ(Eval("select(2, Bounds(Vector3.zero, Vector3(2, 2, 2)):IntersectRay(Ray(Vector3(-4, 0, 0), Vector3.right)))").AsNumber(), 3);
    EXPECT_NE(Run("Matrix4x4.identity:GetColumn(-1)"), "");
    EXPECT_EQ(Eval("Matrix4x4.identity:Get(3, 3)").AsNumber(), 1);
    // A colour channel is a byte, so 300 is refused rather than wrapped round to 44.
    EXPECT_NE(Run("Color32(0, 0, 0, 300)"), "");
    EXPECT_EQ(Eval("AnimationCurve({Keyframe(0, 1), Keyframe(1, 3)}):Evaluate(1)").AsNumber(), 3);
    EXPECT_NE(Run("AnimationCurve():GetKey(0)").find("no key"), std::string::npos);
    // A layout group's padding is a copy: a change reaches the group only when written back.
    ASSERT_EQ("", Run(R"(
        g = GameObject('G', RectTransform, VerticalLayoutGroup):GetComponent(VerticalLayoutGroup)
        p = g.padding
        p.left = 7
        before = g.padding.left
        g.padding = p)"));
    EXPECT_EQ(Eval("before").AsInt(), 0);
    EXPECT_EQ(Eval("g.padding.left").AsInt(), 7);
}

TEST_F(EngineBindListTest, TheLogTakesAssertionsAndExceptionsFromScripts) {
    // The three calls cover a condition that holds, one that fails with its own text, and nil,
    // which counts as false and, having no message, logs the default "Assertion failed".
    ASSERT_EQ("", Run("Debug.Assert(1 == 1, 'holds'); Debug.Assert(false, 'broken rule'); Debug.Assert(nil)"));
    ASSERT_EQ("", Run("Debug.LogException('a script failure')"));
    EXPECT_TRUE(log.Contains("broken rule", engine::LogType::Assert));
    EXPECT_TRUE(log.Contains("Assertion failed", engine::LogType::Assert));
    EXPECT_FALSE(log.Contains("holds"));
    EXPECT_TRUE(log.Contains("a script failure", engine::LogType::Exception));
}

TEST_F(EngineBindListTest, TheSnappingScrollerReportsThroughItsEvents) {
    // The listener is added before JumpTo, so it sees the jump. With four items, 3 is the last
    // index, and only the last report is compared, so earlier ones are allowed.
    ASSERT_EQ("", Run(R"(
        s = GameObject('S', RectTransform, ScrollPositionController):GetComponent(ScrollPositionController)
        s.dataCount = 4
        seen = {}
        s.onUpdatePosition:AddListener(function(p) seen[#seen + 1] = p end)
        s:JumpTo(3))"));
    EXPECT_EQ(Eval("s.position").AsNumber(), 3);
    EXPECT_EQ(Eval("seen[#seen]").AsNumber(), 3);
}

}  // namespace
}  // namespace gh::test
