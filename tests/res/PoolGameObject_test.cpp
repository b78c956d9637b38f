/*
 * Checks the pools behind ResMgr: how objects are handed out, given back, reused and destroyed. An
 * entry per template name keeps handed-out objects in spawnList and waiting ones in despawnList,
 * and containerCount limits only the waiting ones. The tests mostly spawn and return through
 * ResMgr and then look into the entry. The second suite covers InstantiateEff, which returns an
 * empty placeholder at once while the template still loads, then fills it and lists it in the new
 * entry.
 */
#include "res/PoolGameObject.h"

#include <set>

#include "ResFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/anim/Animator.h"
#include "engine/world/render/MeshRenderer.h"
#include "res/EffectSpeedControl.h"
#include "res/PoolMgr.h"

namespace host {
namespace {

using engine::GameObject;
using test::json;
using test::Obj;
using Peer = ResMgrTestPeer;

class PoolGameObjectTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        test::Package p;
        p.Bundle("ui.ab").Template("ui.ab", "Panel", Obj("Panel"));
        p.Bundle("effect.ab").Controller("effect.ab", "ctl", {{1.0f, false}});
        // The root has a 1 s clip and a 0.5 s particle system. The longer one plus a 0.1 s tail
        // gives the play length of 1.1 s expected further down.
        json boom = Obj("eff_boom",
                        {{{"type", "Animator"}, {"controller", {{"asset", "ctl"}}}},
                         {{"type", "ParticleSystem"}, {"duration", 0.5}, {"loop", false}}},
                        {Obj("Mesh", {{{"type", "MeshRenderer"}}}), Obj("Hidden", {{{"type", "MeshRenderer"}}}),
                         Obj("Plain")});
        // Index 1 is "Hidden": an inactive child with a renderer, there to show that layer changes
        // reach inactive parts too.
        boom["children"][1]["active"] = false;
        p.Template("effect.ab", "eff_boom", boom);
        p.Bundle("hero.ab").Template("hero.ab", "Hero", Obj("Hero", {{{"type", "MeshRenderer"}}}));
        Start(p);
        eff = Peer::EffPool(Res());
        chars = Peer::CharPool(Res());
        ASSERT_TRUE(eff && chars);
    }

    // Uses the synchronous spawn, so the results are full copies and are listed in the entry at
    // once.
    std::vector<GameObject*> SpawnEffects(int n) {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) out.push_back(Res().InstantiateEffSync("eff_boom"));
        return out;
    }
    // Counts through raw pointers, so a destroyed object must still be able to answer IsAlive.
    static int Alive(const std::vector<GameObject*>& objects) {
        int n = 0;
        for (GameObject* o : objects) n += o->IsAlive() ? 1 : 0;
        return n;
    }

    PoolGameObject* eff = nullptr;
    PoolGameObject* chars = nullptr;
};

// Twelve different effects can be out although the capacity is 10, since the limit applies only
// when they come back: ten then wait and the last two are destroyed.
TEST_F(PoolGameObjectTest, CapacityBoundsWaitingObjectsAndLoweringItKeepsThoseWaiting) {
    auto out = SpawnEffects(12);
    EXPECT_EQ(std::set<GameObject*>(out.begin(), out.end()).size(), 12u);
    auto& entry = eff->GetPoolPrefabs("eff_boom");
    EXPECT_EQ(entry.containerCount, 10);
    for (GameObject* o : out) Res().DestroyEffect(o);
    EXPECT_EQ(entry.despawnList.size(), 10u);
    EXPECT_TRUE(entry.spawnList.empty());
    EXPECT_EQ(Alive(out), 10);
    for (const auto& h : entry.despawnList) EXPECT_FALSE(h->IsActiveSelf());

    // Lowering the capacity does not trim the list. Ten keep waiting, seven are taken and three
    // remain. When the seven come back to a limit of 5, two fit and five are destroyed.
    Res().SetEffPrefabPoolContainerCount("eff_boom", 5);
    Res().SetEffPrefabPoolContainerCount("unknown", 1);  // no entry: nothing happens
    EXPECT_FALSE(eff->ContainsKey("unknown"));
    EXPECT_EQ(entry.despawnList.size(), 10u);  // those waiting are kept
    auto again = SpawnEffects(7);              // all reused: 3 still wait
    EXPECT_EQ(entry.despawnList.size(), 3u);
    for (GameObject* o : again) Res().DestroyEffect(o);
    EXPECT_EQ(entry.despawnList.size(), 5u);  // two more fit, the other five are destroyed
    EXPECT_EQ(Alive(again), 2);
}

TEST_F(PoolGameObjectTest, SpawnReusesTheOldestLivingWaitingObjectThenCopies) {
    GameObject* a = Res().InstantiateChar("Hero");
    GameObject* b = Res().InstantiateChar("Hero");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "Hero");
    EXPECT_EQ(a->GetTransform()->GetParent(), nullptr);
    Res().DestroyCharacter(a);
    Res().DestroyCharacter(b);
    // Put on the hide layer by hand, so that the layer check after the reuse has something to
    // undo.
    b->SetLayer(kHideLayer);
    // This one was given back first and so stands at the head of the waiting list. With it dead,
    // the next spawn must pass on to b.
    engine::Destroy(a);  // a waiting object destroyed from outside
    Frames(1);
    EXPECT_EQ(Res().InstantiateChar("Hero"), b);
    EXPECT_TRUE(b->IsActiveSelf());
    EXPECT_EQ(b->GetLayer(), 0);  // shown again on the default layer
    // Nothing is left waiting, so the pool copies the template and b and c are both out.
    GameObject* c = Res().InstantiateChar("Hero");
    EXPECT_NE(c, b);
    EXPECT_NE(c, a);
    EXPECT_TRUE(chars->GetPoolPrefabs("Hero").despawnList.empty());  // the dead entry was dropped
    EXPECT_EQ(chars->GetPoolPrefabs("Hero").spawnList.size(), 2u);
}

TEST_F(PoolGameObjectTest, ReturnsOfObjectsThePoolDidNotHandOutDestroyThem) {
    GameObject* o = Res().InstantiateChar("Hero");
    // The first return is a normal one: the object goes to the waiting list and stays alive.
    Res().DestroyCharacter(o);
    EXPECT_TRUE(o->IsAlive());
    Res().DestroyCharacter(o);  // no longer out: destroyed
    EXPECT_FALSE(o->IsAlive());

    GameObject* stranger = GameObject::Create("Hero");  // right name, never handed out
    GameObject* renamed = Res().InstantiateChar("Hero");
    // The pool did hand this one out, but under its new name it no longer matches an entry, so it
    // is destroyed like a foreign object.
    renamed->name = "Villain";
    GameObject* unknown = GameObject::Create("Nobody");
    for (GameObject* x : {stranger, renamed, unknown}) Res().DestroyCharacter(x);
    EXPECT_FALSE(stranger->IsAlive());
    EXPECT_FALSE(renamed->IsAlive());
    EXPECT_FALSE(unknown->IsAlive());
    Res().DestroyCharacter(nullptr);
    Res().DestroyCharacter(o);  // dead: ignored
    // None of these odd returns, including null and an already dead object, may log an error.
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

TEST_F(PoolGameObjectTest, InitPrefabsAndInstantiateMakesOneWaitingObjectOnce) {
    Res().InitCharPrefabPool("Hero", 5);
    // The repeated call finds the entry in place and must not prepare a second object.
    Res().InitCharPrefabPool("Hero", 5);
    auto& entry = chars->GetPoolPrefabs("Hero");
    ASSERT_EQ(entry.despawnList.size(), 1u);
    EXPECT_TRUE(entry.spawnList.empty());
    EXPECT_FALSE(entry.despawnList.front()->IsActiveSelf());
    // Kept so the spawn below can be shown to hand out the prepared object instead of making
    // another copy.
    GameObject* ready = entry.despawnList.front().Get();
    EXPECT_EQ(Res().InstantiateChar("Hero"), ready);
}

TEST_F(PoolGameObjectTest, MissingTemplatesMakeNoEntry) {
    // SetUp packs no character.ab, so both the bundle and the asset are missing. A failed lookup
    // must leave no empty entry behind, or ContainsKey would report a template that cannot be
    // spawned.
    EXPECT_EQ(chars->InitPrefabs("character.ab", "Ghost", 10), nullptr);
    EXPECT_FALSE(chars->ContainsKey("Ghost"));
    chars->InitPrefabsAndInstantiate("character.ab", "Ghost");
    EXPECT_FALSE(chars->ContainsKey("Ghost"));
    EXPECT_EQ(Res().InstantiateChar("Ghost"), nullptr);
    EXPECT_EQ(Res().InstantiateEquip("Ghost"), nullptr);
    // An existing entry ignores a different capacity.
    ASSERT_NE(eff->InitPrefabs("effect.ab", "eff_boom", 3), nullptr);
    ASSERT_NE(eff->InitPrefabs("effect.ab", "eff_boom", 40), nullptr);
    EXPECT_EQ(eff->GetPoolPrefabs("eff_boom").containerCount, 3);
    // Asking for an unknown name throws instead of creating an entry, so callers that are unsure
    // have to use ContainsKey first.
    EXPECT_THROW(eff->GetPoolPrefabs("Ghost"), std::out_of_range);
}

TEST_F(PoolGameObjectTest, DestroyAllDestroysWaitingAndHandedOutObjects) {
    auto out = SpawnEffects(3);
    // Two effects go back to waiting and one stays out, so DestroyAll meets both kinds.
    Res().DestroyEffect(out[0]);
    Res().DestroyEffect(out[1]);
    eff->DestroyAll();
    EXPECT_EQ(Alive(out), 0);
    EXPECT_FALSE(eff->ContainsKey("eff_boom"));
    // Only the entries and their objects go. The pool's own object lives on and stays registered
    // under "Effect".
    EXPECT_TRUE(eff->GetGameObject()->IsAlive());
    EXPECT_EQ(PoolMgr::GetPool("Effect"), eff);
}

// Same setup under a separate suite name, for spawns that have to run frames until the template is
// loaded.
class PoolAsyncSpawnTest : public PoolGameObjectTest {};

TEST_F(PoolAsyncSpawnTest, FirstSpawnHandsOutAPlaceholderFilledAtItsOriginOnItsCurrentLayer) {
    GameObject* ph = Res().InstantiateEff("eff_boom", 1);
    ASSERT_NE(ph, nullptr);
    EXPECT_EQ(ph->name, "eff_boom");
    EXPECT_EQ(ph->GetTransform()->GetChildCount(), 0);
    // The entry is made when the load completes, so nothing in the pool lists the placeholder yet.
    EXPECT_FALSE(eff->ContainsKey("eff_boom"));
    // Moved off the origin to tell a copy placed at the placeholder from one placed at the world
    // origin: its local position must be zero and its world position (5, 0, 0).
    ph->GetTransform()->SetPosition({5, 0, 0});
    ph->SetLayer(3);  // moved by the caller before the load completes
    Frames(3);
    ASSERT_TRUE(eff->ContainsKey("eff_boom"));
    auto& entry = eff->GetPoolPrefabs("eff_boom");
    ASSERT_EQ(entry.spawnList.size(), 1u);
    EXPECT_EQ(entry.spawnList[0].Get(), ph);
    EXPECT_NEAR(entry.despawnTime, 1.1f, 1e-5);  // the entry got its play length
    ASSERT_EQ(ph->GetTransform()->GetChildCount(), 1);
    engine::Transform* copy = ph->GetTransform()->GetChild(0);
    EXPECT_EQ(copy->GetLocalPosition(), engine::Vector3::zero());
    EXPECT_EQ(copy->GetPosition(), engine::Vector3(5, 0, 0));
    EXPECT_EQ(copy->GetLocalScale(), engine::Vector3::one());
    // Passing true includes inactive objects, so "Hidden" is checked as well as "Mesh".
    for (auto* r : copy->GetGameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_EQ(r->GetGameObject()->GetLayer(), 3) << r->GetGameObject()->name;
    EXPECT_EQ(copy->Find("Plain")->GetGameObject()->GetLayer(), 0);  // no renderer: untouched
    EXPECT_EQ(copy->GetGameObject()->GetComponentInChildren<EffectSpeedControl>(true), nullptr);

    // Once the entry exists, spawns are synchronous bare copies.
    GameObject* second = Res().InstantiateEff("eff_boom", 1);
    EXPECT_EQ(second->name, "eff_boom");
    // These are the template's own three children. The placeholder instead has a single child, the
    // whole copy, so code that walks the hierarchy meets two different shapes.
    EXPECT_EQ(second->GetTransform()->GetChildCount(), 3);
    EXPECT_EQ(entry.spawnList.size(), 2u);
}

TEST_F(PoolAsyncSpawnTest, PlaceholderGivenBackBeforeItsLoadStaysEmptyButTheEntryIsMade) {
    GameObject* ph = Res().InstantiateEff("eff_boom", 1);
    // A placeholder enters spawnList only when its load completes, so this return finds it
    // unlisted and destroys it.
    Res().DestroyEffect(ph);  // not listed yet: destroyed at once
    EXPECT_FALSE(ph->IsAlive());
    Frames(3);
    ASSERT_TRUE(eff->ContainsKey("eff_boom"));
    EXPECT_TRUE(eff->GetPoolPrefabs("eff_boom").spawnList.empty());
    // With its placeholder gone, the finished load must not leave a stray copy in the scene.
    EXPECT_EQ(GameObject::Find("eff_boom(Clone)"), nullptr);
}

TEST_F(PoolAsyncSpawnTest, TwoFirstSpawnsInOneFrameGetAPlaceholderAndCopyEach) {
    GameObject* a = Res().InstantiateEff("eff_boom", 1);
    // The first load is still pending, so there is no entry to copy from and this call gets a
    // placeholder too. Both end up in the same entry, in the order they were asked for.
    GameObject* b = Res().InstantiateEff("eff_boom", 1);
    ASSERT_NE(a, b);
    Frames(3);
    auto& entry = eff->GetPoolPrefabs("eff_boom");
    ASSERT_EQ(entry.spawnList.size(), 2u);
    EXPECT_EQ(entry.spawnList[0].Get(), a);
    EXPECT_EQ(entry.spawnList[1].Get(), b);
    EXPECT_EQ(a->GetTransform()->GetChildCount(), 1);
    EXPECT_EQ(b->GetTransform()->GetChildCount(), 1);
}

TEST_F(PoolAsyncSpawnTest, DelayedReturnStartedBeforeTheEntryExistedDestroysThePlaceholder) {
    engine::ObjectRef<GameObject> ph = Res().InstantiateEff("eff_boom", 1);
    // With no entry there is no play length to use, so the given 0.5 s counts. The 1.1 s that the
    // entry gets later does not change this wait, and the placeholder is destroyed instead of
    // going to the waiting list.
    Res().DelayDestroyEffect(ph.Get(), 0.5f);
    Frames(3);
    EXPECT_EQ(ph->GetTransform()->GetChildCount(), 1);  // filled meanwhile
    RunFor(0.6);
    EXPECT_FALSE(ph);
    EXPECT_TRUE(eff->GetPoolPrefabs("eff_boom").despawnList.empty());
}

TEST_F(PoolAsyncSpawnTest, SpeedControlOnlyForSpeedsAwayFromOneAndResetOnReuse) {
    // A speed only 0.0005 away from 1 counts as normal: no control is added and the animator stays
    // at 1.
    GameObject* slow = Res().InstantiateEff("eff_boom", 1.0005f);
    GameObject* fast = Res().InstantiateEff("eff_boom", 2);
    Frames(3);
    EXPECT_EQ(slow->GetComponentInChildren<EffectSpeedControl>(), nullptr);
    EXPECT_FLOAT_EQ(slow->GetComponentInChildren<engine::Animator>()->speed, 1);
    auto* control = fast->GetComponentInChildren<EffectSpeedControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_FLOAT_EQ(control->GetSpeed(), 2);
    auto* animator = fast->GetComponentInChildren<engine::Animator>();
    EXPECT_FLOAT_EQ(animator->speed, 2);

    Res().DestroyEffect(slow);
    Res().DestroyEffect(fast);  // waiting: [slow, fast]
    // The oldest waiting object goes out first, so slow gets speed 3 although it never had a
    // control, and fast then gets speed 1 although its control was left at 2.
    EXPECT_EQ(Res().InstantiateEff("eff_boom", 3), slow);
    EXPECT_FLOAT_EQ(slow->GetComponentInChildren<engine::Animator>()->speed, 3);  // control added on reuse
    EXPECT_EQ(Res().InstantiateEff("eff_boom", 1), fast);
    EXPECT_FLOAT_EQ(animator->speed, 1);  // re-enabling the control reset it
    EXPECT_FLOAT_EQ(control->GetSpeed(), 1);
}

}  // namespace
}  // namespace host
