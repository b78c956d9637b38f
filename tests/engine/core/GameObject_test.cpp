/*
 * Tests an object's life: creation, activation, parenting, component callbacks, queries, messages
 * and refusal once destroyed. Probes append "tag:Callback" to a shared trace, and Take() returns
 * that trace and empties it, so each check covers the calls since the last one. For that reason a
 * bare Take() often follows the setup, to drop the calls it caused. Awake, OnEnable and OnDisable
 * run inside the call that triggers them, while Start and the update calls need engine.Frame().
 */
#include "engine/core/GameObject.h"

#include <functional>
#include <stdexcept>

#include "CoreTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

using namespace engine;
using coretest::Probe;
using Strings = std::vector<std::string>;

namespace {

class GameObjectTest : public coretest::CoreTest {
protected:
    // Root "R" with child "C"; each has one probe tagged like the object.
    void MakePair(bool childActive = true) {
        root = GameObject::Create("R");
        child = GameObject::Create("C");
        child->GetTransform()->SetParent(root->GetTransform());
        // Parent and active flag are settled before the probes are added. With childActive false
        // the child's probe therefore gets no Awake yet, and the trace holds just the calls of R.
        child->SetActive(childActive);
        root->AddComponent<Probe>("R");
        child->AddComponent<Probe>("C");
    }
    // Both stay null until MakePair runs. Some tests below declare a local root instead, which
    // hides this one.
    GameObject* root = nullptr;
    GameObject* child = nullptr;
};

TEST_F(GameObjectTest, CreateMakesAnActiveRootOfTheActiveSceneWithOnlyATransform) {
    GameObject* g = GameObject::Create("A");
    EXPECT_EQ(g->GetScene(), SceneManager::GetActiveScene());
    EXPECT_TRUE(g->IsActiveSelf());
    EXPECT_TRUE(g->IsActiveInHierarchy());
    EXPECT_FALSE(g->IsDetached());
    ASSERT_EQ(g->Components().size(), 1u);
    EXPECT_EQ(g->Components()[0], g->GetTransform());
    EXPECT_EQ(g->GetRectTransform(), nullptr);
    EXPECT_STREQ(g->GetTransform()->TypeName(), "Transform");
    // With true the object gets a RectTransform in place of the plain Transform, not beside it, so
    // both getters return the same pointer.
    GameObject* ui = GameObject::Create("U", true);
    ASSERT_NE(ui->GetRectTransform(), nullptr);
    EXPECT_EQ(ui->GetTransform(), ui->GetRectTransform());
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects(), (std::vector<GameObject*>{g, ui}));
}

TEST_F(GameObjectTest, AddComponentRunsAwakeAndEnableInsideTheCallAndStartBeforeFirstUpdate) {
    GameObject* g = GameObject::Create("A");
    // The second argument makes the probe record its frame calls too. Probes made without it still
    // count their updates, but Update, LateUpdate and FixedUpdate stay out of the trace.
    auto* p = g->AddComponent<Probe>("A", true);
    EXPECT_EQ(Take(), (Strings{"A:Awake", "A:OnEnable"}));
    EXPECT_EQ(p->GetGameObject(), g);
    EXPECT_EQ(p->GetName(), "A");
    EXPECT_TRUE(p->IsActiveAndEnabled());
    engine.Frame();
    // Fixed steps come before Start, so the first fixed step waits for the next frame.
    EXPECT_EQ(Take(), (Strings{"A:Start", "A:Update", "A:LateUpdate"}));
    engine.Frame();
    EXPECT_EQ(Take(), (Strings{"A:FixedUpdate", "A:Update", "A:LateUpdate"}));
}

TEST_F(GameObjectTest, AddComponentInsideACallbackRunsItsOwnAwakeOnceAndIsVisibleAtOnce) {
    GameObject* g = GameObject::Create("A");
    Probe* added = nullptr;
    auto* first = g->AddComponent<Probe>("first");
    Take();
    first->onUpdate = [&](Probe* self) {
        // The hook runs again in the next frame; without this check it would add another probe
        // each time.
        if (!added) {
            added = self->GetGameObject()->AddComponent<Probe>("second");
            EXPECT_EQ(self->GetGameObject()->Components().back(), added);
        }
    };
    engine.Frame();
    EXPECT_EQ(Take(), (Strings{"first:Start", "second:Awake", "second:OnEnable"}));
    EXPECT_EQ(added->updates, 0);  // Start and Update wait for the next frame
    engine.Frame();
    EXPECT_EQ(Take(), (Strings{"second:Start"}));
    EXPECT_EQ(added->updates, 1);
}

// The walk over the child's components grows while it runs. "extra" is woken by AddComponent
// itself, inside C's Awake, so its calls come before C:OnEnable, and the walk must not wake it
// again when it gets there.
TEST_F(GameObjectTest, AddComponentFromAwakeOfAnotherDuringActivationIsNotVisitedTwice) {
    MakePair(false);
    auto* cp = child->GetComponent<Probe>();
    cp->onAwake = [](Probe* self) { self->GetGameObject()->AddComponent<Probe>("extra"); };
    Take();
    child->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"C:Awake", "extra:Awake", "extra:OnEnable", "C:OnEnable"}));
}

// R (probes r1, r2) with children A (a) and B (b) is activated; r1's Awake changes the rest of
// the walk, which must see the change.
TEST_F(GameObjectTest, ActivationWalkFollowsChangesMadeByItsCallbacks) {
    using Act = std::function<void(GameObject* r, GameObject* b, GameObject* proto)>;
    struct Case {
        const char* name;
        bool bActive;
        Act act;
        Strings expected;
    };
    const Strings rest = {"r2:Awake", "r2:OnEnable", "a:Awake", "a:OnEnable"};
    // Joins two expected lists; head is taken by value so that the shared lists stay as they are.
    auto with = [](Strings head, const Strings& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Strings noB = with({"r1:Awake", "r1:OnEnable"}, rest);
    // Calls made inside r1's Awake land between r1:Awake and r1:OnEnable, because the hook has not
    // returned yet. So b, when moved to the root or activated by the hook, wakes before r1 is
    // enabled and is not visited a second time. When r deactivates itself, the active state is
    // looked at again after Awake: r1 gets no OnEnable and the rest of the walk stops.
    const Case cases[] = {
        {"no change", true, [](GameObject*, GameObject*, GameObject*) {}, with(noB, {"b:Awake", "b:OnEnable"})},
        {"own object deactivated", true, [](GameObject* r, GameObject*, GameObject*) { r->SetActive(false); },
         {"r1:Awake"}},
        {"later object deactivated", true, [](GameObject*, GameObject* b, GameObject*) { b->SetActive(false); }, noB},
        {"later object destroyed", true, [](GameObject*, GameObject* b, GameObject*) { Destroy(b); }, noB},
        {"later object moved into a prototype", true,
         [](GameObject*, GameObject* b, GameObject* proto) { b->GetTransform()->SetParent(proto->GetTransform()); },
         noB},
        {"later object moved to the scene root", true,
         [](GameObject*, GameObject* b, GameObject*) { b->GetTransform()->SetParent(nullptr); },
         with({"r1:Awake", "b:Awake", "b:OnEnable", "r1:OnEnable"}, rest)},
        {"inactive later object activated", false, [](GameObject*, GameObject* b, GameObject*) { b->SetActive(true); },
         with({"r1:Awake", "b:Awake", "b:OnEnable", "r1:OnEnable"}, rest)},
        {"later sibling component destroyed", true,
         [](GameObject* r, GameObject*, GameObject*) { Destroy(r->GetComponents<Probe>()[1]); },
         {"r1:Awake", "r1:OnEnable", "a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}},
    };
    for (const Case& c : cases) {
        GameObject* r = GameObject::Create("R");
        // Inactive before it gets children or probes, so nothing wakes while the tree is built and
        // the first activation comes from the SetActive(true) below.
        r->SetActive(false);
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B");
        GameObject* proto = GameObject::CreateDetached("Proto");
        a->GetTransform()->SetParent(r->GetTransform());
        b->GetTransform()->SetParent(r->GetTransform());
        b->SetActive(c.bActive);
        auto* r1 = r->AddComponent<Probe>("r1");
        r->AddComponent<Probe>("r2");
        a->AddComponent<Probe>("a");
        b->AddComponent<Probe>("b");
        // Captures the locals of this loop pass by reference, which holds because the hook runs
        // inside SetActive(true), in the same pass.
        r1->onAwake = [&](Probe*) { c.act(r, b, proto); };
        Take();
        r->SetActive(true);
        EXPECT_EQ(Take(), c.expected) << c.name;
        Destroy(r);
        // b may be outside r by now, at the scene root or under proto, and then destroying r does
        // not reach it. In the other cases it has already gone with r or through the hook.
        Destroy(b);
        Destroy(proto);
        engine.Frame();
        // Drops what the teardown recorded, or it would show up in the next case.
        Take();
    }
}

// Awake belongs to the first activation. After that, switching the child off and on gives just
// OnDisable and OnEnable.
TEST_F(GameObjectTest, InactiveObjectsGetAwakeAtFirstActivationOnly) {
    MakePair(false);
    EXPECT_EQ(Take(), (Strings{"R:Awake", "R:OnEnable"}));
    engine.Frame();
    Take();
    child->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"C:Awake", "C:OnEnable"}));
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"C:OnDisable", "C:OnEnable"}));
}

TEST_F(GameObjectTest, ActivationAndDeactivationWalkTheSubtreeParentFirst) {
    MakePair();
    Take();
    struct Case {
        bool active;
        Strings expected;
    };
    // The order of the rows matters: the pair starts active, and each row flips the state the
    // previous one left. A repeated value would cause no callbacks.
    const Case cases[] = {
        {false, {"R:OnDisable", "C:OnDisable"}},
        {true, {"R:OnEnable", "C:OnEnable"}},
    };
    for (const Case& c : cases) {
        root->SetActive(c.active);
        EXPECT_EQ(Take(), c.expected) << c.active;
        EXPECT_EQ(child->IsActiveInHierarchy(), c.active);
        // The child's own flag is untouched by its parent. That is what lets it come back when the
        // root does.
        EXPECT_TRUE(child->IsActiveSelf());
    }
    root->SetActive(true);  // no change, no callbacks
    EXPECT_TRUE(Take().empty());
}

TEST_F(GameObjectTest, ComponentEnableFlagRunsEnableAndDisableOnlyOnLiveObjects) {
    MakePair();
    auto* cp = child->GetComponent<Probe>();
    Take();
    cp->SetEnabled(false);
    EXPECT_FALSE(cp->IsActiveAndEnabled());
    root->SetActive(false);
    cp->SetEnabled(true);  // object inactive: nothing runs yet
    // A single C:OnDisable: a component that is already disabled is not told again when its object
    // goes inactive. Enabling it there changes only the flag, and its OnEnable follows when the
    // root is activated.
    EXPECT_EQ(Take(), (Strings{"C:OnDisable", "R:OnDisable"}));
    root->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"R:OnEnable", "C:OnEnable"}));
    EXPECT_TRUE(cp->IsActiveAndEnabled());
}

TEST_F(GameObjectTest, DisabledComponentsGetNoFrameCalls) {
    GameObject* g = GameObject::Create("A");
    auto* p = g->AddComponent<Probe>("A");
    engine.RunFrames(2);
    p->SetEnabled(false);
    engine.RunFrames(3);
    // Start and the first Update fall in the same frame, so two frames give two updates, and the
    // three disabled frames add none.
    EXPECT_EQ(p->updates, 2);
    p->SetEnabled(true);
    engine.RunFrames(1);
    EXPECT_EQ(p->updates, 3);
}

TEST_F(GameObjectTest, DetachedPrototypesNeverGetCallbacksButReportActivity) {
    GameObject* proto = GameObject::CreateDetached("Proto");
    GameObject* inner = GameObject::CreateDetached("Inner");
    inner->GetTransform()->SetParent(proto->GetTransform());
    auto* p = inner->AddComponent<Probe>("I");
    // On an object in a scene this pair of calls would wake the probe; on a detached one it
    // changes the flag and runs nothing.
    inner->SetActive(false);
    inner->SetActive(true);
    engine.RunFrames(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(proto->IsDetached());
    EXPECT_TRUE(inner->IsDetached());
    EXPECT_EQ(inner->GetScene(), nullptr);
    EXPECT_FALSE(p->IsActiveAndEnabled());
    // "Active parts only" searches work on prototypes from their own flags.
    EXPECT_EQ(proto->GetComponentInChildren<Probe>(), p);
    inner->SetActive(false);
    // An inactive part is skipped by the default search and found when true is passed, as for
    // objects in a scene.
    EXPECT_EQ(proto->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(proto->GetComponentsInChildren<Probe>(true).size(), 1u);
    EXPECT_EQ(GameObject::Find("Proto"), nullptr);
}

TEST_F(GameObjectTest, MovingAPrototypeIntoASceneBringsItToLife) {
    GameObject* proto = GameObject::CreateDetached("Proto");
    proto->AddComponent<Probe>("P");
    GameObject* host = GameObject::Create("Host");
    EXPECT_TRUE(Take().empty());
    // Entering a scene counts as the first activation, so Awake and OnEnable, held back while the
    // object was detached, run inside SetParent.
    proto->GetTransform()->SetParent(host->GetTransform());
    EXPECT_EQ(Take(), (Strings{"P:Awake", "P:OnEnable"}));
    EXPECT_FALSE(proto->IsDetached());
}

TEST_F(GameObjectTest, AttachUninitializedWaitsForInitializeHierarchy) {
    GameObject* root = GameObject::Create("R");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->GetTransform()->SetParent(root->GetTransform());
    b->GetTransform()->SetParent(root->GetTransform());
    b->SetActive(false);
    // The attach order differs from the hierarchy order on purpose of the check below: the
    // callbacks come parent first, and within one object in the order of attachment.
    b->AttachUninitialized(std::make_unique<Probe>("b"));
    a->AttachUninitialized(std::make_unique<Probe>("a1"));
    a->AttachUninitialized(std::make_unique<Probe>("a2"));
    root->AttachUninitialized(std::make_unique<Probe>("r"));
    a->SetActive(false);
    a->SetActive(true);  // activation alone does not initialise them
    engine.Frame();
    EXPECT_TRUE(Take().empty());
    GameObject::InitializeHierarchy(root);
    // b is left out because it is inactive, not because it was missed.
    EXPECT_EQ(Take(), (Strings{"r:Awake", "r:OnEnable", "a1:Awake", "a1:OnEnable", "a2:Awake", "a2:OnEnable"}));
    GameObject::InitializeHierarchy(root);  // once only
    EXPECT_TRUE(Take().empty());
    // Here activation does wake the probe, unlike the switch of a above: InitializeHierarchy has
    // passed over b, which is then treated like any inactive object before its first activation.
    b->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"b:Awake", "b:OnEnable"}));
}

TEST_F(GameObjectTest, ComponentQueriesFollowHierarchyOrderAndActivity) {
    MakePair();
    GameObject* grand = GameObject::Create("G");
    grand->GetTransform()->SetParent(child->GetTransform());
    auto* gp = grand->AddComponent<Probe>("G");
    auto* rp = root->GetComponent<Probe>();
    auto* cp = child->GetComponent<Probe>();
    // Parent first, then down each branch. The order in which the probes were added to the objects
    // does not show here, as both orders are the same.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{rp, cp, gp}));
    // The search upwards begins at the object itself, so its own probe comes before those of its
    // ancestors.
    EXPECT_EQ(grand->GetComponentInParent<Probe>(), gp);
    EXPECT_EQ(grand->GetComponentInParent<coretest::Plain>(), nullptr);
    EXPECT_EQ(child->GetComponents<Component>().size(), 2u);  // Transform and the probe
    child->SetActive(false);
    // grand is dropped as well although its own flag is still true, because activity in the
    // hierarchy decides.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{rp}));
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 3u);
    EXPECT_EQ(child->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(child->GetComponentInChildren<Probe>(true), cp);
    // grand and child are inactive through child's flag, so the search passes their probes and
    // stops at the root's.
    EXPECT_EQ(grand->GetComponentInParent<Probe>(), rp);  // inactive ones skipped
    EXPECT_EQ(grand->GetComponentInParent<Probe>(true), gp);
}

TEST_F(GameObjectTest, SetLayerAcceptsOnlyTheLayerRange) {
    GameObject* g = GameObject::Create("A");
    for (int ok : {0, 5, 31}) {
        g->SetLayer(ok);
        EXPECT_EQ(g->GetLayer(), ok);
    }
    // The last accepted layer was 31, so reading 31 after each refusal shows that a bad value
    // throws without changing the layer.
    for (int bad : {-1, 32, 1000}) {
        EXPECT_THROW(g->SetLayer(bad), std::invalid_argument) << bad;
        EXPECT_EQ(g->GetLayer(), 31);
    }
}

TEST_F(GameObjectTest, FindByNameAndPathSeesActiveObjectsOnly) {
    MakePair();
    GameObject* grand = GameObject::Create("G");
    grand->GetTransform()->SetParent(child->GetTransform());
    GameObject* other = GameObject::Create("C");  // a second "C", later in order
    struct Case {
        const char* query;
        GameObject* expected;
    };
    // A plain name matches at any depth, and the first match in hierarchy order wins, so "C" is
    // the child and not the later root. A path has to begin at a root: "C/G" fails because the
    // only root named C has no child G. A leading slash changes nothing.
    const Case cases[] = {
        {"R", root}, {"C", child}, {"G", grand}, {"R/C", child}, {"R/C/G", grand}, {"/R/C", child},
        {"C/G", nullptr}, {"R/X", nullptr}, {"Nope", nullptr}, {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(GameObject::Find(c.query), c.expected) << c.query;
    child->SetActive(false);
    // With the child inactive, the search goes on to the second "C". G cannot be found by name or
    // by path, since it lies under the inactive child.
    EXPECT_EQ(GameObject::Find("C"), other);
    EXPECT_EQ(GameObject::Find("G"), nullptr);
    EXPECT_EQ(GameObject::Find("R/C/G"), nullptr);
}

TEST_F(GameObjectTest, SendMessageReachesRegisteredHandlersAndReportsMissingReceivers) {
    GameObject* g = GameObject::Create("Target");
    auto* a = g->AddComponent<Probe>("a");
    auto* b = g->AddComponent<Probe>("b");
    Strings got;
    a->RegisterMessage("onrecv", [&](const MessageArg& arg) { got.push_back("a:" + std::get<std::string>(arg)); });
    b->RegisterMessage("onrecv", [&](const MessageArg& arg) { got.push_back("b:" + std::get<std::string>(arg)); });
    b->RegisterMessage("count", [&](const MessageArg& arg) { got.push_back(std::to_string(std::get<int>(arg))); });
    // Wrapped as std::string because the handlers read the argument with std::get<std::string>,
    // which throws if the variant holds another type.
    g->SendMessage("onrecv", std::string("hi"));
    g->SendMessage("count", 7);
    EXPECT_EQ(got, (Strings{"a:hi", "b:hi", "7"}));
    EXPECT_EQ(log.ErrorCount(), 0);

    g->SendMessage("missing");
    EXPECT_TRUE(log.Contains("missing", LogType::Error)) << log.Dump();
    log.Clear();
    // With this option a message that nobody handles is no error; by default it is logged as one.
    g->SendMessage("missing", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(log.ErrorCount(), 0);

    // A throwing handler is logged; the next receiver still gets the message.
    a->RegisterMessage("onrecv", [](const MessageArg&) { throw std::runtime_error("handler broke"); });
    got.clear();
    g->SendMessage("onrecv", std::string("x"));
    // There is no "a:x" here: the handler a registered first did not run for this message, only
    // the throwing one registered later under the same name.
    EXPECT_EQ(got, (Strings{"b:x"}));
    EXPECT_TRUE(log.Contains("handler broke", LogType::Exception));

    // Inactive objects receive nothing.
    g->SetActive(false);
    got.clear();
    g->SendMessage("count", 1, SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(got.empty());
}

TEST_F(GameObjectTest, ExceptionsInLifecycleHooksAreLoggedAndTheLoopGoesOn) {
    GameObject* g = GameObject::Create("A");
    auto* bad = g->AddComponent<Probe>("bad");
    auto* good = g->AddComponent<Probe>("good");
    bad->onUpdate = [](Probe*) { throw std::runtime_error("update failed"); };
    bad->onStart = [](Probe*) { throw std::logic_error("start failed"); };
    engine.RunFrames(3);
    // Both counts reach 3. One component's exception does not keep the next from its update, and a
    // Start that throws does not hold back the updates of its own component.
    EXPECT_EQ(good->updates, 3);
    EXPECT_EQ(bad->updates, 3);  // still called every frame
    EXPECT_EQ(log.CountContaining("update failed"), 3);
    EXPECT_TRUE(log.Contains("start failed", LogType::Exception));
}

TEST_F(GameObjectTest, CreateChildIsCreateThenSetParentWithoutWorldPositionStays) {
    GameObject* root = GameObject::Create("R");
    // With the parent at (1, 2, 3), keeping a new object's world position at the origin would give
    // it the local position (-1, -2, -3). Passing false to SetParent keeps the local position
    // instead, and CreateChild has to match that.
    root->GetTransform()->SetLocalPosition({1, 2, 3});
    GameObject* first = GameObject::Create("First");
    first->GetTransform()->SetParent(root->GetTransform());
    GameObject* c = GameObject::CreateChild("C", root->GetTransform(), true, 3);
    EXPECT_EQ(c->GetTransform()->GetParent(), root->GetTransform());
    // Index 1, as a new child is placed after the existing ones.
    EXPECT_EQ(root->GetTransform()->GetChild(1), c->GetTransform());
    ASSERT_NE(c->GetRectTransform(), nullptr);
    GameObject* built = GameObject::Create("Built", true);
    built->GetTransform()->SetParent(root->GetTransform(), false);
    EXPECT_EQ(c->GetTransform()->GetLocalPosition(), built->GetTransform()->GetLocalPosition());
    EXPECT_EQ(c->GetTransform()->GetPosition(), built->GetTransform()->GetPosition());
    Destroy(built);
    EXPECT_EQ(c->GetScene(), root->GetScene());
    EXPECT_TRUE(c->IsActiveInHierarchy());
    c->AddComponent<Probe>("c");
    EXPECT_EQ(Take(), (Strings{"c:Awake", "c:OnEnable"}));

    GameObject* proto = GameObject::CreateDetached("Proto");
    GameObject* inner = GameObject::CreateChild("Inner", proto->GetTransform());
    // A child takes its detached state from the parent, so the probe added to it stays silent.
    EXPECT_TRUE(inner->IsDetached());
    inner->AddComponent<Probe>("inner");
    EXPECT_TRUE(Take().empty());

    // A null parent means the root of the active scene. The prototype does not appear among the
    // roots because it belongs to no scene.
    GameObject* top = GameObject::CreateChild("Top", nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects(), (std::vector<GameObject*>{root, top}));

    // Under an object being destroyed: refused, the new object stays at the scene root.
    GameObject* late = nullptr;
    // OnDestroy runs inside Destroy(c), so late is already set when that call returns, with no
    // frame in between.
    c->GetComponent<Probe>()->onDestroy = [&](Probe* self) {
        late = GameObject::CreateChild("Late", self->GetTransform());
    };
    Destroy(c);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(log.Contains("being destroyed", LogType::Error)) << log.Dump();
    EXPECT_EQ(late->GetTransform()->GetParent(), nullptr);
    EXPECT_EQ(late->GetScene(), SceneManager::GetActiveScene());
}

TEST_F(GameObjectTest, AddComponentOnADestroyedObjectIsRefused) {
    GameObject* g = GameObject::Create("A");
    Destroy(g);
    // The object still answers calls right after Destroy, but it takes no new component: the
    // result is null and an error is logged.
    EXPECT_EQ(g->AddComponent<Probe>("late"), nullptr);
    EXPECT_TRUE(log.Contains("destroyed", LogType::Error)) << log.Dump();
    GameObject* live = GameObject::Create("B");
    // An object has exactly one transform, made with it, so a second is refused and the component
    // count stays 1.
    EXPECT_EQ(live->AddComponent(std::make_unique<Transform>()), nullptr);
    EXPECT_EQ(live->Components().size(), 1u);
}

}  // namespace
