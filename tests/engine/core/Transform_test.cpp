/*
 * Checks local-to-world arithmetic, reparenting, sibling order, path lookup and the lifecycle
 * effects of moving under an inactive parent. Make() builds small hierarchies in the active scene;
 * the tests change one transform and read the results from it, from its relatives or from the
 * scene's root list. Roots take part in sibling order just as children do, so objects left at the
 * top level count in the index checks.
 */
#include "engine/core/Transform.h"

#include <stdexcept>

#include "CoreTestUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

using namespace engine;

namespace {

class TransformTest : public coretest::CoreTest {
protected:
    // Attaches without keeping the world transform, so a new child has its default local values
    // relative to the parent.
    Transform* Make(const char* name, Transform* parent = nullptr) {
        Transform* t = GameObject::Create(name)->GetTransform();
        if (parent) t->SetParent(parent, false);
        return t;
    }
    static std::vector<std::string> Names(const Transform* t) {
        std::vector<std::string> out;
        for (int i = 0; i < t->GetChildCount(); ++i) out.push_back(t->GetChild(i)->GetName());
        return out;
    }
};

void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(TransformTest, WorldValuesFollowTheParentChain) {
    Transform* p = Make("P");
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // forward turns to right
    p->SetLocalScale({2, 2, 2});
    Transform* c = Make("C", p);
    c->SetLocalPosition({0, 0, 1});
    // The local point (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and moved by (10,0,0),
    // giving (12,0,0).
    ExpectNear(c->GetPosition(), {12, 0, 0}, "child position");
    ExpectNear(c->GetLossyScale(), {2, 2, 2}, "lossy scale");
    EXPECT_EQ(c->GetRotation(), p->GetRotation());
    ExpectNear(c->TransformDirection(Vector3::forward()), {1, 0, 0}, "direction");
    ExpectNear(p->InverseTransformPoint(c->GetPosition()), c->GetLocalPosition(), "inverse point");
    ExpectNear(c->GetWorldToLocalMatrix().MultiplyPoint3x4(c->GetLocalToWorldMatrix().MultiplyPoint3x4({1, 2, 3})),
               {1, 2, 3}, "matrix round trip");
    // No stale values: moving the parent moves the child at once.
    p->SetLocalPosition({0, 5, 0});
    ExpectNear(c->GetPosition(), {2, 5, 0}, "after parent moved");
    c->SetPosition({0, 5, 4});
    // The world offset from the parent is (0,0,4); undoing the turn gives (-4,0,0), and dividing
    // by the scale 2 gives (-2,0,0).
    ExpectNear(c->GetLocalPosition(), {-2, 0, 0}, "local from world");
    c->SetRotation(Quaternion::identity());
    EXPECT_EQ(c->GetLocalRotation(), Quaternion::Inverse(p->GetRotation()));
}

TEST_F(TransformTest, ReparentingKeepsOrResetsTheWorldTransform) {
    struct Case {
        bool keepWorld;
        Vector3 expectedWorld;
        Vector3 expectedLocal;
        Vector3 expectedLossy;
    };
    // Keeping the world position solves for the local one: (1-5)/0.5 = -8, 2/0.5 = 4, 3/0.5 = 6.
    // Otherwise the local values stay and the world ones change: 5+0.5*1 = 5.5, 0.5*2 = 1, 0.5*3 =
    // 1.5, with the scale halved to 0.5.
    const Case cases[] = {
        {true, {1, 2, 3}, {-8, 4, 6}, {1, 1, 1}},
        {false, {5.5f, 1, 1.5f}, {1, 2, 3}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& k : cases) {
        Transform* parent = Make("Parent");
        parent->SetLocalPosition({5, 0, 0});
        parent->SetLocalScale({0.5f, 0.5f, 0.5f});
        Transform* t = Make("T");
        t->SetLocalPosition({1, 2, 3});
        t->SetParent(parent, k.keepWorld);
        EXPECT_EQ(t->GetParent(), parent);
        ExpectNear(t->GetPosition(), k.expectedWorld, k.keepWorld ? "keep: world" : "reset: world");
        ExpectNear(t->GetLocalPosition(), k.expectedLocal, k.keepWorld ? "keep: local" : "reset: local");
        ExpectNear(t->GetLossyScale(), k.expectedLossy, "lossy");
    }
}

TEST_F(TransformTest, NullParentMakesARootOfTheSameSceneAndCyclesAreRefused) {
    Transform* a = Make("A");
    Transform* b = Make("B", a);
    Transform* c = Make("C", b);
    // In the chain A, B, C, a transform as its own parent and an ancestor under its descendant
    // would both close a loop, so each call is logged and the parents stay as they were.
    c->SetParent(c);
    a->SetParent(c);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(log.CountContaining("SetParent"), 2) << log.Dump();
    b->SetParent(nullptr);
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(b->GetGameObject()->GetScene(), SceneManager::GetActiveScene());
    // A stayed a root and B became one; C moved along under B.
    EXPECT_EQ(SceneManager::GetActiveScene()->RootCount(), 2);
    EXPECT_TRUE(c->IsChildOf(b));
    EXPECT_TRUE(c->IsChildOf(c));
    EXPECT_FALSE(c->IsChildOf(a));
    EXPECT_EQ(c->GetRoot(), b);
}

TEST_F(TransformTest, SiblingOrderOperations) {
    Transform* p = Make("P");
    for (const char* n : {"a", "b", "c", "d"}) Make(n, p);
    Transform* c = p->Find("c");
    struct Step {
        std::function<void()> op;
        std::vector<std::string> expected;
    };
    // The steps build on one another, each starting from the order the last one left. The index is
    // the position after the move: c going from the end to 1 gives a, c, b, d. Values outside the
    // range are clamped, so 99 means last and -5 first.
    const Step steps[] = {
        {[&] { c->SetAsFirstSibling(); }, {"c", "a", "b", "d"}},
        {[&] { c->SetAsLastSibling(); }, {"a", "b", "d", "c"}},
        {[&] { c->SetSiblingIndex(1); }, {"a", "c", "b", "d"}},
        {[&] { c->SetSiblingIndex(99); }, {"a", "b", "d", "c"}},
        {[&] { c->SetSiblingIndex(-5); }, {"c", "a", "b", "d"}},
        {[&] { p->Find("a")->SetParent(nullptr); }, {"c", "b", "d"}},
    };
    for (const Step& s : steps) {
        s.op();
        EXPECT_EQ(Names(p), s.expected);
    }
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(p->Find("d")->GetSiblingIndex(), 2);
    // Roots are ordered within their scene.
    Transform* root2 = Make("Root2");
    EXPECT_EQ(root2->GetSiblingIndex(), 2);  // P, a, Root2
    root2->SetAsFirstSibling();
    EXPECT_EQ(SceneManager::GetActiveScene()->GetRootGameObjects().front(), root2->GetGameObject());
}

TEST_F(TransformTest, GetChildOutOfRangeThrows) {
    Transform* p = Make("P");
    Make("a", p);
    EXPECT_NO_THROW(p->GetChild(0));
    EXPECT_THROW(p->GetChild(1), std::out_of_range);
    EXPECT_THROW(p->GetChild(-1), std::out_of_range);
}

TEST_F(TransformTest, FindByNameAndRelativePath) {
    Transform* root = Make("Root");
    Transform* a = Make("A", root);
    Transform* b = Make("B", a);
    Transform* a2 = Make("A", root);  // same name, later
    Make("C", a2);
    b->GetGameObject()->SetActive(false);  // inactive ones are found too
    struct Case {
        const char* path;
        Transform* expected;
    };
    // Each path segment is matched against direct children, so "B" fails from Root. The first A in
    // sibling order wins and there is no second try: "A/C" is null although the later A has a C.
    // Empty segments, as in "A/", match nothing.
    const Case cases[] = {
        {"A", a}, {"A/B", b}, {"B", nullptr}, {"A/C", nullptr}, {"", nullptr}, {"A/", nullptr}, {"X/B", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << c.path;
}

TEST_F(TransformTest, ActivityFollowsReparenting) {
    coretest::Journal().clear();
    Transform* inactive = Make("Off");
    inactive->GetGameObject()->SetActive(false);
    Transform* t = Make("T");
    t->GetGameObject()->AddComponent<coretest::Probe>("T");
    t->SetParent(inactive);
    t->SetParent(nullptr);
    // Going under the inactive parent disables the probe and coming back enables it again, while
    // Awake runs once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"T:Awake", "T:OnEnable", "T:OnDisable", "T:OnEnable"}));
}

}  // namespace
