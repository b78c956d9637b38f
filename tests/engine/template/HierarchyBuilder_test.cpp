/*
 * Builds game objects from JSON templates and compares the result with the text field by field.
 * The builder creates the objects and components, asks a resolver for assets, and turns path
 * references into links between the objects it made. The fixture's resolver records each request
 * and knows a single clip. Other cases feed bad templates to check the error text and that nothing
 * stays alive, allow missing assets, and link several scene roots.
 */
#include "engine/template/HierarchyBuilder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/template/TemplateError.h"
#include "support/LogCapture.h"

using namespace engine;
using gh::test::TestButton;
using gh::test::TestClip;
using gh::test::TestMover;
using nlohmann::json;

namespace {

// The template shape as hand-written files use it.
const char* kPanel = R"({
  "name": "Panel", "active": true, "layer": "UI",
  "transform": { "position": [1,2,3], "rotation": [0,0,0,1], "scale": [2,2,2] },
  "components": [ { "type": "TestButton", "interactable": false },
                  { "type": "TestMover", "speed": 0.5, "label": "x", "count": -3, "mode": "Fast",
                    "offset": [4,5], "tint": [1,0,0],
                    "target": { "path": "Child/Inner" },
                    "button": { "path": "", "component": "TestButton" },
                    "anchor": { "path": "Child" },
                    "clip": { "asset": "click_btn01", "bundle": "sound_base.ab" },
                    "tags": ["a", "b"],
                    "targets": [ { "path": "Child" }, null ],
                    "bindings": [ { "name": "close", "type": 2, "target": { "path": "Child/Inner" } } ] } ],
  "children": [ { "name": "Child", "active": false, "layer": 4,
                  "children": [ { "name": "Inner" } ] } ] })";

class HierarchyBuilderTest : public ::testing::Test {
protected:
    // Component names in the templates are looked up by type name, so the test types must be
    // registered before a test builds anything.
    void SetUp() override { gh::test::RegisterTestTypes(); }

    HierarchyBuilder::AssetResolver Resolver() {
        // The lambda captures the fixture, so a builder holding it must not outlive the test. Each
        // request is noted as "bundle:name" before the lookup, so failed ones are recorded too.
        return [this](std::string_view bundle, std::string_view name) -> AssetPtr {
            requests.push_back(std::string(bundle) + ":" + std::string(name));
            if (name == "click_btn01") return clip;
            throw MissingAssetError("no asset " + std::string(name));
        };
    }

    // Members are destroyed in reverse order, so the log is still capturing while the engine shuts
    // down.
    gh::test::LogCapture log;
    Engine engine;
    std::shared_ptr<TestClip> clip = std::make_shared<TestClip>("click_btn01");
    std::vector<std::string> requests;
};

TEST_F(HierarchyBuilderTest, BuildsTheContractShape) {
    HierarchyBuilder b("ui.ab/Panel.prefab.json", Resolver());
    GameObject* root = b.Build(json::parse(kPanel));
    ASSERT_NE(root, nullptr);
    // Build returns a detached prototype, not an object placed in a scene.
    EXPECT_TRUE(root->IsDetached());
    EXPECT_EQ(root->name, "Panel");
    // A layer may be given by name, as here, or by number, as Child does with 4.
    EXPECT_EQ(root->GetLayer(), Layers::NameToLayer("UI"));
    EXPECT_EQ(root->GetTransform()->GetLocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(root->GetTransform()->GetLocalScale(), (Vector3{2, 2, 2}));

    GameObject* child = HierarchyBuilder::FindByPath(root, "Child");
    // The path starts below the object passed in, so the root's own name "Panel" is not part of
    // it.
    GameObject* inner = HierarchyBuilder::FindByPath(root, "Child/Inner");
    ASSERT_TRUE(child && inner);
    EXPECT_FALSE(child->IsActiveSelf());
    EXPECT_EQ(child->GetLayer(), 4);
    // Inner has no "active" member of its own; it is inactive because its parent Child is.
    EXPECT_FALSE(inner->IsActiveInHierarchy());  // computable on a prototype

    auto* button = root->GetComponent<TestButton>();
    auto* mover = root->GetComponent<TestMover>();
    ASSERT_TRUE(button && mover);
    EXPECT_FALSE(button->interactable);
    EXPECT_FLOAT_EQ(mover->speed, 0.5f);
    EXPECT_EQ(mover->label, "x");
    EXPECT_EQ(mover->count, -3);
    EXPECT_EQ(mover->mode, gh::test::Mode::Fast);
    EXPECT_EQ(mover->offset, (Vector2{4, 5}));
    EXPECT_EQ(mover->tint, (Color{1, 0, 0, 1}));  // [r,g,b] is opaque
    EXPECT_EQ(mover->target.Get(), inner);
    // An empty path means the object that holds the component, so this links to the button beside
    // the mover.
    EXPECT_EQ(mover->button.Get(), button);
    // The template names only the object "Child"; the field receives that object's transform.
    EXPECT_EQ(mover->anchor.Get(), child->GetTransform());
    EXPECT_EQ(mover->clip, clip);
    // The template holds one asset reference, and the resolver is asked for it exactly once,
    // bundle first.
    EXPECT_EQ(requests, std::vector<std::string>{"sound_base.ab:click_btn01"});
    EXPECT_EQ(mover->tags, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(mover->targets.size(), 2u);
    EXPECT_EQ(mover->targets[0].Get(), child);
    // A null in the list keeps its place as a null reference, so the later positions do not shift.
    EXPECT_TRUE(mover->targets[1].IsNull());
    ASSERT_EQ(mover->bindings.size(), 1u);
    EXPECT_EQ(mover->bindings[0].name, "close");
    EXPECT_EQ(mover->bindings[0].target.Get(), inner);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(HierarchyBuilderTest, RectTransformAndDisabledComponents) {
    HierarchyBuilder b("ui.ab/R.prefab.json", Resolver());
    GameObject* root = b.Build(json::parse(R"({ "name": "R",
        "rectTransform": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0,1],
                           "anchoredPosition": [10,20], "sizeDelta": [-20,-40] },
        "components": [ { "type": "TestButton", "enabled": false } ] })"));
    RectTransform* rt = root->GetRectTransform();
    // Giving "rectTransform" in place of "transform" is what makes the object carry a
    // RectTransform.
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(rt->pivot, (Vector2{0, 1}));
    EXPECT_EQ(rt->anchoredPosition, (Vector2{10, 20}));
    EXPECT_EQ(rt->sizeDelta, (Vector2{-20, -40}));
    // GetComponent still finds a component that is disabled; only its enabled flag is off.
    EXPECT_FALSE(root->GetComponent<TestButton>()->IsEnabled());
}

TEST_F(HierarchyBuilderTest, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* json;
        std::vector<const char*> expected;
    };
    // Each row pairs a bad template with fragments its message must contain. Nested objects are
    // named by full path, as in "P/C", and list entries by index, as in "[0]". The value
    // 4294967296 is 2 to the power 32, a whole number that no 32-bit integer can hold, so it must
    // be reported and not wrapped to 0.
    const Case cases[] = {
        {R"({"name":"P","components":[{"type":"TestMover","sped":1}]})", {"f.json", "P", "TestMover", "unknown field 'sped'"}},
        {R"({"name":"P","children":[{"name":"C","components":[{"type":"Nope"}]}]})", {"f.json", "P/C", "unknown component type 'Nope'"}},
        {R"({"name":"P","components":[{"type":"TestMover","speed":"fast"}]})", {"P", "TestMover.speed", "number"}},
        {R"({"name":"P","components":[{"type":"TestMover","count":1.5}]})", {"TestMover.count", "integer"}},
        {R"({"name":"P","components":[{"type":"TestMover","count":4294967296}]})", {"TestMover.count", "32-bit"}},
        {R"({"name":"P","components":[{"type":"TestMover","direction":[1,2]}]})", {"TestMover.direction", "3 numbers"}},
        {R"({"name":"P","components":[{"type":"TestMover","mode":"Warp"}]})", {"TestMover.mode", "Warp"}},
        {R"({"name":"P","components":[{"type":"TestMover","target":{"path":"Nope"}}]})", {"TestMover.target", "no object at path 'Nope'"}},
        {R"({"name":"P","components":[{"type":"TestMover","button":{"path":""}}]})", {"TestMover.button", "no component"}},
        {R"({"name":"P","components":[{"type":"TestMover","clip":{"asset":"gone","bundle":"x.ab"}}]})", {"TestMover.clip", "gone"}},
        {R"({"name":"P","components":[{"type":"TestMover","bindings":[{"name":"a","bogus":1}]}]})", {"TestMover.bindings", "[0]", "bogus"}},
        {R"({"name":"P","components":[{"type":"Transform"}]})", {"Transform", "'transform'"}},
        {R"({"name":"P","transform":{"position":[0,0,0]},"rectTransform":{}})", {"P", "not both"}},
        {R"({"name":"P","transform":{"size":[1,1]}})", {"P", "transform", "unknown field 'size'"}},
        {R"({"name":"P","layer":"NoSuchLayer"})", {"P", "unknown layer 'NoSuchLayer'"}},
        {R"({"name":"P","layer":40})", {"P", "outside 0..31"}},
        {R"({"name":"P","colour":1})", {"P", "unknown member 'colour'"}},
        {R"({"name":"P","components":[{"speed":1}]})", {"components[0]", "\"type\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Counted before the build so that objects made ahead of the error show up. In the "P/C"
        // row, for instance, the fault lies in a child of P.
        std::size_t before = Object::LiveCount();
        HierarchyBuilder b("f.json", Resolver());
        try {
            b.Build(json::parse(c.json));
            // Reached only when Build returns without throwing, which would mean the bad template
            // was accepted.
            ADD_FAILURE() << "built";
        } catch (const TemplateError& e) {
            // Fragments are searched for one by one, so the wording and order around them may
            // change freely.
            for (const char* part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
        engine.Frame();  // a failed build leaves nothing behind once the frame frees it
        EXPECT_EQ(Object::LiveCount(), before);
    }
}

TEST_F(HierarchyBuilderTest, MissingAssetsCanBeTolerated) {
    // The same kind of missing clip that makes a strict build throw is only logged here, and the
    // build goes on.
    HierarchyBuilder b("f.json", Resolver(), /*tolerateMissingAssets=*/true);
    GameObject* root = b.Build(json::parse(
        R"({"name":"P","components":[{"type":"TestMover","speed":2,"clip":{"asset":"gone"}}]})"));
    auto* m = root->GetComponent<TestMover>();
    EXPECT_EQ(m->clip, nullptr);
    // The mover's other fields are still applied, so one missing asset costs only its own field.
    EXPECT_FLOAT_EQ(m->speed, 2.0f);
    EXPECT_TRUE(log.Contains("TestMover.clip", LogType::Error)) << log.Dump();
}

TEST_F(HierarchyBuilderTest, SceneRootsReferEachOtherByAbsolutePath) {
    HierarchyBuilder b("Boot.scene.json", Resolver());
    // Camera comes first but points into Canvas, which follows it in the array, so references can
    // be resolved only once all roots exist. The leading slash makes the first segment name a
    // root: "/Canvas/Panel" is Panel under Canvas.
    auto roots = b.BuildMany(json::parse(R"([
        {"name":"Camera","components":[{"type":"TestMover","target":{"path":"/Canvas/Panel"}}]},
        {"name":"Canvas","children":[{"name":"Panel"}]} ])"),
                             "objects");
    ASSERT_EQ(roots.size(), 2u);
    // The roots come back in array order, so index 1 is Canvas, and from there the path is just
    // "Panel".
    EXPECT_EQ(roots[0]->GetComponent<TestMover>()->target.Get(), HierarchyBuilder::FindByPath(roots[1], "Panel"));
}

}  // namespace
