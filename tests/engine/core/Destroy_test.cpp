/*
 * Checks what destroying objects, components and assets does at once and what waits for the end of
 * the frame. Callbacks run and the object counts as dead inside the Destroy call, but its memory
 * stays until engine.Frame() finishes. Tests therefore read raw pointers after Destroy only before
 * the next frame, and use ObjectRef beyond it. The expected callback order comes from the shared
 * journal, which Take() empties.
 */
#include "engine/core/Destroy.h"

#include "CoreTestUtil.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;
using coretest::Probe;
using Strings = std::vector<std::string>;

namespace {

class DestroyTest : public coretest::CoreTest {
protected:
    // R -> {A -> {A1}, B}, each with a probe named after it.
    void MakeTree() {
        r = Make("R", nullptr);
        a = Make("A", r);
        a1 = Make("A1", a);
        b = Make("B", r);
        // Drops the entries from building the tree, so tests see only what they cause.
        Take();
    }
    GameObject* Make(const char* name, GameObject* parent) {
        GameObject* g = GameObject::Create(name);
        if (parent) g->GetTransform()->SetParent(parent->GetTransform());
        g->AddComponent<Probe>(name);
        return g;
    }
    GameObject *r = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr;
};

// An Object that is neither a GameObject nor a component, used to show how Destroy treats assets.
class OwnerAsset : public Object {
public:
    const char* TypeName() const override { return "TextAsset"; }
};

TEST_F(DestroyTest, DisableThenDestroyRunAtOnceParentFirst) {
    MakeTree();
    Destroy(r);
    // The whole subtree is disabled before the first OnDestroy, both passes going parent first and
    // depth first.
    EXPECT_EQ(Take(), (Strings{"R:OnDisable", "A:OnDisable", "A1:OnDisable", "B:OnDisable", "R:OnDestroy",
                               "A:OnDestroy", "A1:OnDestroy", "B:OnDestroy"}));
    // Reading r is valid here because no frame has ended since Destroy.
    EXPECT_FALSE(r->IsAlive());
    EXPECT_FALSE(a1->GetComponent<Probe>()->IsAlive());
    EXPECT_EQ(SceneManager::GetActiveScene()->RootCount(), 0);
}

TEST_F(DestroyTest, DestroyingAChildLeavesItsParentAtOnce) {
    MakeTree();
    Destroy(a);
    EXPECT_EQ(Take(), (Strings{"A:OnDisable", "A1:OnDisable", "A:OnDestroy", "A1:OnDestroy"}));
    EXPECT_EQ(r->GetTransform()->GetChildCount(), 1);
    // b was child 1 and moves up to 0 as soon as A leaves.
    EXPECT_EQ(r->GetTransform()->GetChild(0), b->GetTransform());
    EXPECT_TRUE(r->IsAlive());
}

TEST_F(DestroyTest, ObjectExistsInsideItsOwnDestroyAndIsMissingRightAfter) {
    MakeTree();
    ObjectRef<GameObject> ref(r);
    ObjectRef<Probe> probeRef(r->GetComponent<Probe>());
    bool aliveInside = false, refInside = false;
    r->GetComponent<Probe>()->onDestroy = [&](Probe* self) {
        aliveInside = self->IsAlive() && self->GetGameObject()->IsAlive();
        refInside = static_cast<bool>(ref);
    };
    Destroy(r);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(refInside);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_NE(ref.GetEvenIfDestroyed(), nullptr);  // memory kept until the frame ends
    EXPECT_THROW(ref->GetName(), MissingReferenceError);
    engine.Frame();
    EXPECT_EQ(ref.GetEvenIfDestroyed(), nullptr);  // freed
    // IsNull tells a reference that was never set from one whose target is gone, even after the
    // memory is freed.
    EXPECT_FALSE(ref.IsNull());
}

TEST_F(DestroyTest, FreesAtFrameEndAndLiveCountDrops) {
    const std::size_t before = Object::LiveCount();
    MakeTree();
    EXPECT_EQ(Object::LiveCount(), before + 12);  // 4 objects, their transforms and probes
    Destroy(r);
    EXPECT_EQ(Object::LiveCount(), before + 12);
    engine.Frame();
    EXPECT_EQ(Object::LiveCount(), before);
}

TEST_F(DestroyTest, SingleComponentDestroyRunsItsCallbacksOnly) {
    MakeTree();
    auto* extra = a->AddComponent<Probe>("X");
    Take();
    Destroy(extra);
    EXPECT_EQ(Take(), (Strings{"X:OnDisable", "X:OnDestroy"}));
    EXPECT_EQ(a->GetComponents<Probe>().size(), 1u);
    EXPECT_TRUE(a->IsAlive());
    // The pointer can still be passed because the component is freed only at the end of a frame.
    Destroy(extra);  // twice: nothing
    EXPECT_TRUE(Take().empty());
}

TEST_F(DestroyTest, TransformCannotBeDestroyedAlone) {
    MakeTree();
    Destroy(a->GetTransform());
    EXPECT_TRUE(log.Contains("Transform", LogType::Error)) << log.Dump();
    EXPECT_TRUE(a->GetTransform()->IsAlive());
    EXPECT_TRUE(Take().empty());
}

TEST_F(DestroyTest, NeverAwokenComponentsGetNoDestroyCallback) {
    MakeTree();
    // Adding S to an inactive object keeps it from waking. This call also disables A and A1, so
    // the later Destroy gives them OnDestroy without a second OnDisable.
    a->SetActive(false);
    auto* sleeper = a->AddComponent<Probe>("S");
    Take();
    Destroy(a);
    EXPECT_EQ(Take(), (Strings{"A:OnDestroy", "A1:OnDestroy"}));
    EXPECT_FALSE(sleeper->IsAlive());
}

TEST_F(DestroyTest, DestroyInsideOwnUpdateAndFromAnotherCallbackIsSafe) {
    MakeTree();
    ObjectRef<GameObject> aref(a), bref(b);
    bool bUpdated = false;
    a->GetComponent<Probe>()->onUpdate = [](Probe* self) { Destroy(self->GetGameObject()); };
    // b would update later in this frame; it must not once destroyed.
    r->GetComponent<Probe>()->onUpdate = [bref](Probe*) {
        // The callback runs again in the next two frames, where the reference yields null and
        // nothing is destroyed twice.
        if (GameObject* g = bref.Get()) Destroy(g);
    };
    b->GetComponent<Probe>()->onUpdate = [&](Probe*) { bUpdated = true; };
    engine.Frame();
    EXPECT_FALSE(aref);
    EXPECT_FALSE(bref);
    EXPECT_FALSE(bUpdated);
    engine.RunFrames(2);
    // One Frame and then two more: losing both children during the first must not cost r an
    // update.
    EXPECT_EQ(r->GetComponent<Probe>()->updates, 3);
    EXPECT_EQ(r->GetTransform()->GetChildCount(), 0);
}

TEST_F(DestroyTest, DelayedDestroyUsesScaledTime) {
    MakeTree();
    ObjectRef<GameObject> ref(b);
    Time::SetTimeScale(0.5f);
    Destroy(b, 1.0f);
    engine.RunFor(1.5);  // 0.75 s of scaled time
    EXPECT_TRUE(ref);
    // The 0.6 s add 0.3 s of scaled time, 1.05 s in total.
    engine.RunFor(0.6);  // past 1 s of scaled time
    EXPECT_FALSE(ref);
    Time::SetTimeScale(1);
    // A delayed destroy of something destroyed meanwhile does nothing.
    ObjectRef<GameObject> aref(a);
    Destroy(a, 0.1f);
    // A is freed at the end of the next frame, well before the 0.1 s run out, so the pending entry
    // must cope with a target that is gone.
    Destroy(a);
    engine.RunFor(0.5);
    EXPECT_FALSE(aref);
}

TEST_F(DestroyTest, AssetsAreOnlyMarked) {
    // The asset lives on the stack, so Destroy may mark it but must not free it.
    OwnerAsset asset;
    ObjectRef<Object> ref(&asset);
    Destroy(&asset);
    EXPECT_FALSE(asset.IsAlive());
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, CallbacksCannotAddToADyingObject) {
    MakeTree();
    Probe* added = nullptr;
    // By the time OnDisable runs the object already counts as dying, so AddComponent returns null
    // and logs an error.
    a->GetComponent<Probe>()->onDisable = [&](Probe* self) { added = self->GetGameObject()->AddComponent<Probe>("Z"); };
    Destroy(a);
    EXPECT_EQ(added, nullptr);
    EXPECT_TRUE(log.Contains("destroyed", LogType::Error));
}

}  // namespace
