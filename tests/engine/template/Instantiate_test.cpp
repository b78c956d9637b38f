/*
 * Checks that copying a prototype tree yields an independent tree: references into the tree move
 * to the copy, references to outside objects and assets are kept, and lifecycle calls reach only
 * active, enabled parts. The fixture builds templates from inline JSON, the tests copy them with
 * Instantiate, and the results are compared by pointer and through the shared Journal that
 * TestButton's hooks append to. That journal outlives each test, so it is cleared in SetUp and
 * again where a test wants to see only the calls that follow.
 */
#include "engine/template/Instantiate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestComponents.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/template/Template.h"
#include "engine/template/TypeRegistry.h"
#include "support/LogCapture.h"

using namespace engine;
using gh::test::Journal;
using gh::test::TestButton;
using gh::test::TestClip;
using gh::test::TestMover;
using nlohmann::json;

namespace {

class InstantiateTest : public ::testing::Test {
protected:
    // Registration has to come before any Make call, because the JSON names its components by
    // their registered type names.
    void SetUp() override {
        gh::test::RegisterTestTypes();
        Journal().clear();
    }
    // The resolver ignores the requested asset name and bundle and hands back the fixture's clip,
    // so a test can compare a copied asset pointer with that one member.
    std::shared_ptr<Template> Make(const char* text) {
        return Template::FromJson(json::parse(text), "T", "t.prefab.json",
                                  [this](std::string_view, std::string_view) -> AssetPtr { return clip; });
    }

    // Declared first, so it is constructed before the engine and destroyed after it, and is in
    // place for the engine's whole life.
    gh::test::LogCapture log;
    Engine engine;
    std::shared_ptr<TestClip> clip = std::make_shared<TestClip>("clip");
};

TEST_F(InstantiateTest, RemapsReferencesIntoTheCopyAndSharesAssets) {
    GameObject* outside = GameObject::Create("Outside");
    // Covers the reference forms in one tree. An empty path means the root itself, "A/B" goes down
    // two levels, "component" picks a component on the object found, and the anchor field takes
    // the transform of A.
    auto tpl = Make(R"({"name":"Root","components":[
        {"type":"TestButton"},
        {"type":"TestMover","target":{"path":"A/B"},"button":{"path":"A","component":"TestButton"},
         "anchor":{"path":"A"},"clip":{"asset":"clip"},
         "targets":[{"path":""},{"path":"A/B"}],
         "bindings":[{"name":"b","target":{"path":"A"}}]}],
      "children":[{"name":"A","components":[{"type":"TestButton"}],"children":[{"name":"B"}]}]})");
    ASSERT_NE(tpl, nullptr);
    // A reference set in code to an object outside the template keeps its target.
    tpl->Root()->GetComponent<TestMover>()->notSerialized = "changed";

    GameObject* copy = Instantiate(*tpl);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsDetached());
    GameObject* a = copy->GetTransform()->Find("A")->GetGameObject();
    GameObject* b = copy->GetTransform()->Find("A/B")->GetGameObject();
    auto* m = copy->GetComponent<TestMover>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->target.Get(), b);
    // The root carries a TestButton as well, so this would fail if the component were looked up on
    // the root instead of on A.
    EXPECT_EQ(m->button.Get(), a->GetComponent<TestButton>());
    EXPECT_EQ(m->anchor.Get(), a->GetTransform());
    ASSERT_EQ(m->targets.size(), 2u);
    EXPECT_EQ(m->targets[0].Get(), copy);
    EXPECT_EQ(m->targets[1].Get(), b);
    EXPECT_EQ(m->bindings.at(0).target.Get(), a);
    EXPECT_EQ(m->clip, clip);  // shared, not copied
    EXPECT_EQ(m->notSerialized, "default");  // only serialized fields are copied

    // Copying a live object: references outside the copied subtree stay as they are.
    m->target = outside;
    GameObject* second = Instantiate(copy);
    auto* m2 = second->GetComponent<TestMover>();
    EXPECT_EQ(m2->target.Get(), outside);
    // The button still pointed into the first copy, which is the subtree being copied now, so it
    // moves to the second copy's A. Within one component, each reference is treated by where its
    // object lies.
    EXPECT_EQ(m2->button.Get(), second->GetTransform()->Find("A")->GetGameObject()->GetComponent<TestButton>());
    EXPECT_NE(m2->button.Get(), m->button.Get());
}

TEST_F(InstantiateTest, NamesTransformsAndParent) {
    auto tpl = Make(R"({"name":"Root","layer":5,"transform":{"position":[1,2,3],"scale":[2,1,1]},
                        "children":[{"name":"Kid","transform":{"position":[0,1,0]}}]})");
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    GameObject* copy = Instantiate(*tpl, parent->GetTransform());
    // The suffix goes on the copied root alone; the child below keeps its plain name.
    EXPECT_EQ(copy->name, "Root(Clone)");
    EXPECT_EQ(copy->GetTransform()->GetChild(0)->GetGameObject()->name, "Kid");
    EXPECT_EQ(copy->GetTransform()->GetParent(), parent->GetTransform());
    EXPECT_EQ(copy->GetTransform()->GetLocalPosition(), (Vector3{1, 2, 3}));  // local values kept
    // The parent is only shifted, not rotated or scaled, so the world position is the sum of both:
    // 10+1, 0+2, 0+3.
    EXPECT_EQ(copy->GetTransform()->GetPosition(), (Vector3{11, 2, 3}));
    EXPECT_EQ(copy->GetLayer(), 5);
    // The template itself is untouched and can be copied again.
    EXPECT_EQ(tpl->Root()->name, "Root");
    EXPECT_NE(Instantiate(*tpl), nullptr);

    // With no parent given, the passed position is the world position and replaces the 1,2,3
    // stored in the template.
    GameObject* placed = Instantiate(tpl->Root(), Vector3{5, 5, 5}, Quaternion::identity());
    EXPECT_EQ(placed->GetTransform()->GetPosition(), (Vector3{5, 5, 5}));
}

TEST_F(InstantiateTest, OnlyActivePartsAwakeAndInactivePartsWaitForActivation) {
    // "Deep" is active itself but sits under the inactive "Off", and "Disabled" is an active
    // object whose component is switched off. Both must stay silent in the first copy.
    auto tpl = Make(R"({"name":"Root","components":[{"type":"TestButton"}],"children":[
        {"name":"On","components":[{"type":"TestButton"}]},
        {"name":"Off","active":false,"components":[{"type":"TestButton"}],
         "children":[{"name":"Deep","components":[{"type":"TestButton"}]}]},
        {"name":"Disabled","components":[{"type":"TestButton","enabled":false}]}]})");
    EXPECT_TRUE(Journal().empty());  // a prototype never gets callbacks
    GameObject* copy = Instantiate(*tpl);
    // Awake and OnEnable run as a pair for one object before the next object starts, parents
    // before children. The root already has its new name when its Awake runs.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Root(Clone).Awake", "Root(Clone).OnEnable", "On.Awake",
                                                   "On.OnEnable"}));
    Journal().clear();
    // Activating the parent also wakes "Deep", which only its inactive parent had held back.
    copy->GetTransform()->Find("Off")->GetGameObject()->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Off.Awake", "Off.OnEnable", "Deep.Awake", "Deep.OnEnable"}));
    EXPECT_FALSE(copy->GetTransform()->Find("Disabled")->GetGameObject()->GetComponent<TestButton>()->IsEnabled());
}

TEST_F(InstantiateTest, NullDestroyedAndUnregisteredOriginals) {
    // The cast selects the overload for a GameObject; a bare nullptr carries no type to choose by.
    EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
    GameObject* go = GameObject::Create("Gone");
    Destroy(go);
    // No frame has run since Destroy, yet the object already counts as gone and gives null, as a
    // null original does.
    EXPECT_EQ(Instantiate(go), nullptr);
    // Two copies were refused above, so at least two error lines are expected.
    EXPECT_GE(log.Count(LogType::Error), 2);

    GameObject* mixed = GameObject::Create("Mixed");
    // This class derives from TestButton, so the source holds two buttons by inheritance. Finding
    // one in the copy shows that the unregistered one was left out, and its interactable value of
    // false, where the default is true, shows that the survivor comes from b.
    mixed->AddComponent<gh::test::UnregisteredButton>();
    auto* b = mixed->AddComponent<TestButton>();
    b->interactable = false;
    GameObject* copy = Instantiate(mixed);
    EXPECT_TRUE(log.Contains("UnregisteredButton") || log.Contains("not registered")) << log.Dump();
    ASSERT_EQ(copy->GetComponents<TestButton>().size(), 1u);
    EXPECT_FALSE(copy->GetComponent<TestButton>()->interactable);

    // Copying through a component copies the object that holds it and returns the matching
    // component on the new object.
    TestButton* copied = Instantiate(b);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->GetGameObject(), mixed);
    EXPECT_FALSE(copied->interactable);
}

// Copies the template it is given from its own Awake, as spawners do.
class SpawnInAwake final : public Component {
public:
    // Static because the instance is created from JSON and its Awake runs inside Instantiate,
    // before the test could set a member. It does not own the template, and null turns the
    // spawning off.
    static inline Template* source = nullptr;
    ObjectRef<GameObject> spawned;

protected:
    void Awake() override {
        if (source) spawned = Instantiate(*source);
    }
};

TEST_F(InstantiateTest, ACopyMadeFromAwakeLeavesTheOuterCopyWhole) {
    // The registry outlasts the test, so this flag keeps a repeated run in the same process from
    // registering the name twice.
    static bool registered = false;
    if (!registered) {
        registered = true;
        TypeRegistry::Register<SpawnInAwake>("SpawnInAwake");
    }
    auto inner = Make(R"({"name":"Inner","components":[{"type":"TestMover","target":{"path":"X"}}],
                          "children":[{"name":"X","components":[{"type":"TestButton"}]},
                                      {"name":"Y","components":[{"type":"TestButton"}]}]})");
    // SpawnInAwake is the first component of the outer root, so the nested copy starts before A
    // and B have been woken.
    auto outer = Make(R"({"name":"Outer","components":[{"type":"SpawnInAwake"},{"type":"TestMover","target":{"path":"A"}}],
                          "children":[{"name":"A","components":[{"type":"TestButton"}]},
                                      {"name":"B","components":[{"type":"TestButton"}]}]})");
    SpawnInAwake::source = inner.get();
    GameObject* copy = Instantiate(*outer);
    // The inner template dies with this test, so a pointer left here would dangle for the next
    // Awake of this type.
    SpawnInAwake::source = nullptr;

    // The inner copy ran its callbacks inside the outer Awake; the outer copy's later
    // components still got theirs, once, in order.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"X.Awake", "X.OnEnable", "Y.Awake", "Y.OnEnable", "A.Awake",
                                                   "A.OnEnable", "B.Awake", "B.OnEnable"}));
    EXPECT_TRUE(copy->GetComponent<TestMover>()->IsActiveAndEnabled());
    GameObject* spawned = copy->GetComponent<SpawnInAwake>()->spawned.Get();
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name, "Inner(Clone)");
    // Each mover must point into its own tree. Remapping state mixed up between the nested and the
    // outer copy would show here as a target in the wrong one.
    EXPECT_EQ(spawned->GetComponent<TestMover>()->target.Get(), spawned->GetTransform()->Find("X")->GetGameObject());
    EXPECT_EQ(copy->GetComponent<TestMover>()->target.Get(), copy->GetTransform()->Find("A")->GetGameObject());
    for (const char* child : {"A", "B"})
        EXPECT_TRUE(copy->GetTransform()->Find(child)->GetGameObject()->GetComponent<TestButton>()->IsActiveAndEnabled())
            << child;
}

// Copies remember a template's size; a prototype that grows after a copy must still be copied
// whole, its new references remapped, even when the new objects' slots lie far from the rest.
TEST_F(InstantiateTest, APrototypeChangedAfterACopyIsCopiedWhole) {
    auto tpl = Make(R"({"name":"Root","components":[{"type":"TestMover","target":{"path":"A"}}],
                        "children":[{"name":"A"}]})");
    ASSERT_NE(Instantiate(*tpl), nullptr);
    std::vector<std::unique_ptr<TestClip>> spacers;  // push later objects' slots away
    // The clips are kept alive so that their slots stay taken. The loop ends once the newest slot
    // is at least 500 past the root's, for example 540 for a root at 40; the limit of 100000 clips
    // ends it if that never happens.
    do spacers.push_back(std::make_unique<TestClip>("s"));
    while (spacers.back()->Slot() < tpl->Root()->Slot() + 500 && spacers.size() < 100000);
    GameObject* added = GameObject::CreateChild("Added", tpl->Root()->GetTransform());
    auto* addedMover = added->AddComponent<TestMover>();
    addedMover->target = added;
    // Here the new component sits on an old object, while the target above is a new object, so
    // both ways of growing the tree are covered.
    addedMover->button = tpl->Root()->GetTransform()->Find("A")->GetGameObject()->AddComponent<TestButton>();

    // The first round has to notice the growth; the second runs with whatever the first one
    // remembered.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject* copy = Instantiate(*tpl);
        ASSERT_NE(copy, nullptr);
        Transform* copyAdded = copy->GetTransform()->Find("Added");
        ASSERT_NE(copyAdded, nullptr);
        auto* m = copyAdded->GetGameObject()->GetComponent<TestMover>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->target.Get(), copyAdded->GetGameObject());
        EXPECT_EQ(m->button.Get(), copy->GetTransform()->Find("A")->GetGameObject()->GetComponent<TestButton>());
        // The reference that existed before the change must still be remapped as well.
        EXPECT_EQ(copy->GetComponent<TestMover>()->target.Get(), copy->GetTransform()->Find("A")->GetGameObject());
    }
}

TEST_F(InstantiateTest, TemplateReleasesItsPrototype) {
    // Taken after the fixture has built its engine and clip, so those are part of both counts.
    std::size_t before = Object::LiveCount();
    {
        auto tpl = Make(R"({"name":"Root","children":[{"name":"A"},{"name":"B"}]})");
        EXPECT_GT(Object::LiveCount(), before);
    }
    // The count is compared after a full frame, so that any deletion left for the frame has been
    // carried out.
    engine.Frame();
    EXPECT_EQ(Object::LiveCount(), before);
}

}  // namespace
