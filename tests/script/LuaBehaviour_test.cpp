/*
 * Attaches Lua scripts to game objects, advances the engine and checks what reached the Lua side.
 * The lifecycle tests use the Probe script, whose hooks append to the global calls; Calls and
 * Updates read that list back and ClearCalls starts a new one. The control and template tests look
 * up, in the script's table, the objects that were bound by name. The rest exercise static helpers
 * for transforms, terrain height and layers; the layer tests rename process-wide layers and so end
 * by restoring the defaults.
 */
#include "script/LuaBehaviour.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/world/physics/BoxCollider.h"
#include "engine/world/render/MeshRenderer.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

using engine::GameObject;
using engine::LogType;
using engine::Vector3;

// Every call the "Probe" script receives, appended to the global `calls` ("Update:0.1", ...).
const char* kProbe = R"(
local P = {}
local function note(s) calls[#calls + 1] = s end
function P:Awake() note('Awake') end
function P:OnEnable() note('OnEnable') end
function P:Start() note('Start') end
function P:Update(dt) note(string.format('Update:%.2f', dt)); if failUpdate then error('update failed') end end
function P:OnDisable() note('OnDisable') end
function P:OnDestroy() note('OnDestroy') end
function P:OnApplicationFocus(f) note('Focus:' .. tostring(f)) end
function P:OnApplicationPause(p) note('Pause:' .. tostring(p)) end
return P
)";

class LuaBehaviourTest : public gh::test::ScriptHostFixture {
protected:
    // The Main script creates the calls list, which has to exist before any Probe hook runs,
    // because note indexes it without a check.
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", "calls = {}"}, {"Probe", kProbe}});
    }

    // Script and rate are set before AddComponent because Awake and OnEnable already run inside
    // that call. The object takes ownership, so the returned pointer is borrowed and lasts no
    // longer than the component.
    LuaBehaviour* Add(GameObject* go, const std::string& script, float rate = 0.1f) {
        auto b = std::make_unique<LuaBehaviour>();
        b->script = script;
        b->frameRateTime = rate;
        return static_cast<LuaBehaviour*>(go->AddComponent(std::move(b)));
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        // The global is looked up on each call, since ClearCalls replaces the table and a kept
        // handle would go on reading the old list.
        script::ScriptTable t = LuaMgr::Inst().GetGlobalTable("calls");
        // Lua lists start at 1. The first nil ends the walk, which works because note appends at
        // #calls + 1 and leaves no gaps.
        for (std::int64_t i = 1; !t.Get(i).IsNil(); ++i) out.push_back(t.Get(i).AsString());
        return out;
    }
    // Binds a new table to the name. Probe resolves calls at every note, so later entries land in
    // the new list.
    void ClearCalls() { Run("calls = {}"); }
    std::vector<std::string> Updates() {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "Update:0.10" is kept and "OnEnable" is not.
        for (auto& c : Calls())
            if (c.rfind("Update:", 0) == 0) out.push_back(c);
        return out;
    }
};

TEST_F(LuaBehaviourTest, LifecycleOrderOnCreationAndFirstFrame) {
    GameObject* go = GameObject::Create("hero");
    LuaBehaviour* b = Add(go, "Probe");
    // No frame has run yet, so these two hooks come from adding the component; Start and the first
    // Update wait for the next frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake", "OnEnable"}));
    EXPECT_TRUE(b->table.Get("gameObject").AsObject() == go);
    EXPECT_TRUE(b->table.Get("transform").AsObject() == go->GetTransform());
    engine->RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update:0.00"}));
}

TEST_F(LuaBehaviourTest, UpdateRunsAtFrameRateTimeWithElapsedSeconds) {
    Add(GameObject::Create("hero"), "Probe");
    // At the default rate of 0.1 a second holds the opening call plus about ten more; the bounds
    // of 9 and 12 allow for waits that end on frame boundaries.
    engine->RunFor(1.0);
    auto updates = Updates();
    ASSERT_GE(updates.size(), 9u);
    ASSERT_LE(updates.size(), 12u);
    EXPECT_EQ(updates.front(), "Update:0.00");
    for (std::size_t i = 1; i < updates.size(); ++i) {
        // Seven characters are skipped, the length of "Update:", so "Update:0.10" parses as 0.10.
        // The loop starts at 1 because the opening call carries 0.
        double dt = std::stod(updates[i].substr(7));
        EXPECT_NEAR(dt, 0.1, 0.02) << updates[i];
    }
}

TEST_F(LuaBehaviourTest, RateChangesAndFixedStepRate) {
    // A rate of -1 ties Update to the fixed step. One frame is run before clearing so that the
    // creation hooks and the opening Update are not counted.
    LuaBehaviour* b = Add(GameObject::Create("hero"), "Probe", -1);
    engine->RunFrames(1);
    ClearCalls();
    engine->RunFor(0.2);  // 0.02 s fixed steps: about ten
    std::size_t perStep = Updates().size();
    EXPECT_GE(perStep, 9u);
    EXPECT_LE(perStep, 11u);
    b->frameRateTime = 0;  // every frame
    // A new rate takes effect after the current wait, so these frames are run before the list is
    // cleared; otherwise the count of five could be off.
    engine->RunFrames(2);  // the wait in progress ends first
    ClearCalls();
    engine->RunFrames(5);
    EXPECT_EQ(Updates().size(), 5u);
}

TEST_F(LuaBehaviourTest, DeactivateAndReactivateRestartWithZero) {
    GameObject* go = GameObject::Create("hero");
    Add(go, "Probe");
    engine->RunFor(0.5);
    ClearCalls();
    go->SetActive(false);
    engine->RunFor(0.5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDisable"})) << "no Update while inactive";
    go->SetActive(true);
    // Calls fall at about 0, 0.1 and 0.2 s after re-activation. With the two enable hooks in front
    // that makes at least four entries, and an Update at index 2 shows that Start does not run a
    // second time.
    engine->RunFor(0.25);
    auto calls = Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "OnDisable");
    EXPECT_EQ(calls[1], "OnEnable");
    EXPECT_EQ(calls[2], "Update:0.00") << "the first call after re-activation receives 0";
    EXPECT_EQ(calls[3], "Update:0.10");
}

TEST_F(LuaBehaviourTest, AnErrorInUpdateIsLoggedAndTheTaskGoesOn) {
    Add(GameObject::Create("hero"), "Probe");
    // Probe notes the call before it raises the error, so failed updates still count. In 0.35 s
    // calls are due near 0, 0.1, 0.2 and 0.3, and three or more show that one error does not end
    // the repetition.
    Run("failUpdate = true");
    engine->RunFor(0.35);
    EXPECT_GE(Updates().size(), 3u);
    EXPECT_GE(log.CountContaining("update failed"), 3);
    EXPECT_TRUE(log.Contains("update failed", LogType::Exception));
}

TEST_F(LuaBehaviourTest, EmptyScriptOrMissingModuleStaysInert) {
    GameObject* go = GameObject::Create("plain");
    LuaBehaviour* empty = Add(go, "");
    EXPECT_FALSE(empty->table.IsValid());
    LuaBehaviour* missing = Add(GameObject::Create("missing"), "NoSuchScript");
    EXPECT_FALSE(missing->table.IsValid());
    engine->RunFrames(3);
    // Destruction must also cope with a component that has no table; the empty list below shows
    // that no hook ran for either object.
    engine::Destroy(go);
    engine->RunFrames(1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(LuaBehaviourTest, FocusPauseAndDestroyReachTheTable) {
    GameObject* go = GameObject::Create("hero");
    LuaBehaviour* b = Add(go, "Probe");
    engine->RunFrames(1);
    // A separate handle keeps the table readable after the component is gone, so the cleared
    // references can be checked below.
    script::ScriptTable table = b->table;
    ClearCalls();
    engine->SetFocus(false);
    engine->SetPause(true);
    engine::Destroy(go);
    // No frame runs between Destroy and this check, so both teardown hooks are delivered within
    // the Destroy call.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Focus:false", "Pause:true", "OnDisable", "OnDestroy"}));
    EXPECT_TRUE(table.Get("gameObject").IsNil());
    EXPECT_TRUE(table.Get("transform").IsNil());
}

TEST_F(LuaBehaviourTest, ControlsGoIntoTheTableByObjectName) {
    GameObject* root = GameObject::Create("panel", true);
    GameObject* ok = GameObject::Create("OkButton", true);
    ok->GetTransform()->SetParent(root->GetTransform());
    engine::Button* button = ok->AddComponent<engine::Button>();
    GameObject* title = GameObject::Create("Title", true);
    title->GetTransform()->SetParent(root->GetTransform());
    using C = LuaBehaviour::LuaUIControls;
    // The controls are filled in before the component is added because the table is expected to
    // hold them as soon as AddComponent returns.
    auto b = std::make_unique<LuaBehaviour>();
    b->script = "Probe";
    // Entries apply in list order. Title first receives the object and then nil from the Text
    // entry, while the entry of type 42 comes after the Button one for the same object and must
    // leave the stored button in place.
    b->controls = {{ok, C::LuaUIType::Button}, {title, C::LuaUIType::SceneObject},
                   {title, C::LuaUIType::Text},  // same name: the later one wins, Title has no text
                   {ok, static_cast<C::LuaUIType>(42)}};
    auto* lb = static_cast<LuaBehaviour*>(root->AddComponent(std::move(b)));
    EXPECT_TRUE(lb->table.Get("OkButton").AsObject() == button);
    EXPECT_TRUE(lb->table.Get("Title").IsNil());
}

TEST_F(LuaBehaviourTest, ScrollViewControlHandsItsScrollRectToTheTable) {
    GameObject* root = GameObject::Create("panel", true);
    GameObject* list = GameObject::Create("List", true);
    list->GetTransform()->SetParent(root->GetTransform());
    auto* scroll = list->AddComponent<engine::ScrollRect>();
    using C = LuaBehaviour::LuaUIControls;
    auto b = std::make_unique<LuaBehaviour>();
    b->script = "Probe";
    b->controls = {{list, C::LuaUIType::ScrollView}};
    auto* lb = static_cast<LuaBehaviour*>(root->AddComponent(std::move(b)));
    // The key is the object's name, but the value is the ScrollRect component and not the game
    // object.
    EXPECT_TRUE(lb->table.Get("List").AsObject() == scroll);
}

TEST_F(LuaBehaviourTest, TemplatesCarryScriptControlsAndRate) {
    // One control gives its type as a name and the other as a number, and both forms must load.
    // The empty path refers to the template's root object.
    nlohmann::json j = nlohmann::json::parse(R"({
        "name": "Lobby", "components": [
          {"type": "LuaBehaviour", "script": "Probe", "frameRateTime": 0.5,
           "controls": [{"obj": {"path": "Start"}, "type": "SceneObject"}, {"obj": {"path": ""}, "type": 0}]}],
        "children": [{"name": "Start"}]})");
    auto tpl = engine::Template::FromJson(j, "Lobby", "test", {});
    ASSERT_TRUE(tpl);
    GameObject* copy = engine::Instantiate(*tpl);
    ASSERT_NE(copy, nullptr);
    auto* lb = copy->GetComponent<LuaBehaviour>();
    ASSERT_NE(lb, nullptr);
    EXPECT_FLOAT_EQ(lb->frameRateTime, 0.5f);
    ASSERT_EQ(lb->controls.size(), 2u);
    EXPECT_TRUE(lb->table.Get("Start").AsObject() == copy->GetTransform()->GetChild(0)->GetGameObject());
    // The key is taken from the copy itself, so the check does not depend on the name Instantiate
    // gives it.
    EXPECT_TRUE(lb->table.Get(copy->name).AsObject() == copy) << "references are remapped into the copy";
}

TEST_F(LuaBehaviourTest, FindTransformIsDepthFirstParentFirst) {
    GameObject* root = GameObject::Create("root");
    auto child = [](GameObject* parent, const char* name) {
        GameObject* g = GameObject::Create(name);
        g->GetTransform()->SetParent(parent->GetTransform());
        return g;
    };
    // The tree is root, then a with a child x, then a second x directly under root. Depth-first
    // order enters a before root's second child, so the deeper x is found first.
    GameObject* a = child(root, "a");
    GameObject* deep = child(a, "x");
    child(root, "x");
    EXPECT_EQ(LuaBehaviour::FindTransform(root->GetTransform(), "root"), root->GetTransform());
    EXPECT_EQ(LuaBehaviour::FindTransform(root->GetTransform(), "x"), deep->GetTransform());
    EXPECT_EQ(LuaBehaviour::FindTransform(root->GetTransform(), "nope"), nullptr);
    EXPECT_EQ(LuaBehaviour::FindTransform(nullptr, "x"), nullptr);
}

TEST_F(LuaBehaviourTest, LerpRotateThresholds) {
    engine::Transform* t = GameObject::Create("t")->GetTransform();
    engine::Quaternion start = engine::Quaternion::Euler(0, 30, 0);
    // x and z give the direction to face, time the interpolation factor, expected the return value
    // and turns whether the rotation changed. The result is true only while the turn is
    // unfinished, so false covers both a direction too short to use and a target already reached.
    struct Case { float x, z, time; bool expected; bool turns; } cases[] = {
        {0, 0, 1, false, false},
        {0.0005f, 0.0005f, 1, false, false},  // length about 0.0007
        {1, 0, 0.5f, true, true},              // half way: still turning
        {1, 0, 1, false, true},                // reaches the target
        {1, 0, 7, false, true},                // factor clamped to 1
    };
    for (const auto& c : cases) {
        // Each case starts again from 30 degrees, since the call changes the transform.
        t->SetRotation(start);
        EXPECT_EQ(LuaBehaviour::LerpRotate(*t, c.x, c.z, c.time), c.expected) << c.x << "," << c.z << " t=" << c.time;
        EXPECT_EQ(!(t->GetRotation() == start), c.turns) << c.x << "," << c.z;
    }
    t->SetRotation(start);
    LuaBehaviour::LerpRotate(*t, 1, 0, 1);
    // Direction x = 1, z = 0 is a yaw of 90 degrees, and a factor of 1 goes all the way there from
    // 30.
    EXPECT_NEAR(t->GetEulerAngles().y, 90, 0.01);
}

TEST_F(LuaBehaviourTest, WorldHeightOverTerrainLayers) {
    engine::Layers::SetLayerName(8, "Floor");
    engine::Layers::SetLayerName(9, "Terrain");
    // The layer names are resolved here, so this call has to follow every change of names,
    // including the reset further down.
    LuaBehaviour::InitLayer();
    EXPECT_EQ(LuaBehaviour::TerrainRaycastMask(), (1 << 8) | (1 << 9));
    // Each slab is 10 wide, so those at x = 0, 100 and 200 do not overlap. At 0.001 thick its top
    // lies 0.0005 above y, well within the tolerance of 0.01.
    auto ground = [](float y, int layer, float x) {
        GameObject* g = GameObject::Create("ground");
        g->SetLayer(layer);
        g->GetTransform()->SetPosition({x, y, 0});
        g->AddComponent<engine::BoxCollider>()->size = {10, 0.001f, 10};
        return g;
    };
    ground(12, 8, 0);
    ground(-5, 9, 100);
    ground(7, 0, 200);  // on Default: not terrain
    EXPECT_NEAR(LuaBehaviour::GetWorldHeight(0, 0), 12, 0.01);
    EXPECT_EQ(LuaBehaviour::GetWorldHeight(100, 0), 0) << "ground below 0 is out of the ray's reach";
    EXPECT_EQ(LuaBehaviour::GetWorldHeight(200, 0), 0);
    // Nothing lies at x = 500. A miss also yields 0, so callers cannot tell it from ground at
    // height 0.
    EXPECT_EQ(LuaBehaviour::GetWorldHeight(500, 0), 0);
    engine::Layers::ResetDefaults();
    LuaBehaviour::InitLayer();
    // Both missing layers fall on the same bit, as -1 modulo 32 is 31. That is the sign bit of an
    // int, hence the cast before comparing.
    EXPECT_EQ(static_cast<unsigned>(LuaBehaviour::TerrainRaycastMask()), 1u << 31) << "missing layers count as -1";
    EXPECT_EQ(LuaBehaviour::HideLayer, -1);
}

TEST_F(LuaBehaviourTest, ShowAndHideMoveRenderersBetweenLayers) {
    engine::Layers::SetLayerName(10, "Hide");
    LuaBehaviour::InitLayer();
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child");
    child->GetTransform()->SetParent(root->GetTransform());
    child->SetActive(false);
    child->AddComponent<engine::MeshRenderer>();
    // The root has no renderer of its own, yet its layer changes along with that of the inactive
    // child.
    LuaBehaviour::HideGameObject(root);
    EXPECT_EQ(root->GetLayer(), 10);
    EXPECT_EQ(child->GetLayer(), 10) << "inactive renderers included";
    LuaBehaviour::ShowGameObject(root);
    EXPECT_EQ(child->GetLayer(), 0);
    LuaBehaviour::ShowGameObject(nullptr);
    engine::Layers::ResetDefaults();
}

}  // namespace
}  // namespace host
