/*
 * Checks how EffectPool measures an effect, takes it back when it has played, and reuses it. The
 * lifecycle is the longest clip or particle system, loops included, which differs from the
 * category pools behind ResMgr. PlayAutoDestroy hands out an effect that returns by itself after
 * that time to despawnList, where at most maxCount effects wait. Waiting effects stay active but
 * sit on the hide layer without a parent.
 */
#include "res/EffectPool.h"

#include "ResFixture.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/render/ParticleSystem.h"

namespace host {
namespace {

using engine::GameObject;
using test::json;
using test::Obj;

class EffectPoolTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        test::Package p;
        p.Bundle("effect.ab").Controller("effect.ab", "ctl1", {{1.0f, false}});
        // A 1 s clip and a looping 3 s particle system: lifecycle 3 (loops count like the rest).
        p.Template("effect.ab", "eff_loop3",
                   Obj("eff_loop3", {{{"type", "Animator"}, {"controller", {{"asset", "ctl1"}}}},
                                     {{"type", "ParticleSystem"}, {"duration", 3}, {"loop", true}}},
                       {Obj("Mesh", {{{"type", "MeshRenderer"}}})}));
        // Plays for 1 s without looping, so the tests below can bracket its return with a run of
        // 0.9 s and one of 1.1 s.
        p.Template("effect.ab", "eff_short",
                   Obj("eff_short", {{{"type", "ParticleSystem"}, {"duration", 1}, {"loop", false}}}));
        Start(p);
        pool = EffectPool::Create();
    }
    EffectPool* pool = nullptr;
};

TEST_F(EffectPoolTest, LifecycleIsTheLongestClipOrSystemLoopsIncluded) {
    pool->InitPool("eff_loop3", 5);
    const auto* p = pool->FindPool("eff_loop3");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->lifecycle, 3);
    EXPECT_EQ(p->maxCount, 5);
    // The category pools give the same template no play length at all.
    Res().InitEffPrefabPool("eff_loop3");
    // The looping system leaves the category pool without a play length, so this 5 is the fallback
    // value and has nothing to do with the maxCount passed above.
    EXPECT_FLOAT_EQ(Res().GetEffectAnimationLength("eff_loop3"), 5);

    // A second InitPool keeps maxCount but rereads the template.
    auto firstTemplate = p->prefabs;
    Res().UnloadAllPrefab();  // empties the template cache; the next read is a fresh lookup
    pool->InitPool("eff_loop3", 50);
    EXPECT_EQ(p->maxCount, 5);
    EXPECT_FLOAT_EQ(p->lifecycle, 3);
    EXPECT_NE(p->prefabs, nullptr);
    EXPECT_EQ(pool->GetGameObject()->name, "EffectPool");
    EXPECT_FALSE(pool->GetGameObject()->IsDontDestroyOnLoad());
}

TEST_F(EffectPoolTest, EffectsComeBackHiddenAtTheRootUpToMaxCount) {
    pool->InitPool("eff_short", 2);
    GameObject* parent = GameObject::Create("Holder");
    // References rather than raw pointers, because the third effect gets destroyed and its
    // reference must then test false.
    std::vector<engine::ObjectRef<GameObject>> out;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = pool->PlayAutoDestroy("eff_short");
        ASSERT_NE(o, nullptr);
        // Moved under a parent so that the null parent checked at the end proves the pool detaches
        // effects on their return.
        o->GetTransform()->SetParent(parent->GetTransform());
        out.emplace_back(o);
    }
    RunFor(0.9);
    EXPECT_EQ(pool->FindPool("eff_short")->despawnList.size(), 0u);
    RunFor(0.2);
    const auto* p = pool->FindPool("eff_short");
    // All three finish together at 1 s. The first two fill the list to its maxCount of 2 and the
    // third finds no room.
    ASSERT_EQ(p->despawnList.size(), 2u);
    EXPECT_TRUE(out[0] && out[1]);
    EXPECT_FALSE(out[2]);  // beyond maxCount: destroyed
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(out[i]->IsActiveSelf());  // idle effects stay active
        EXPECT_EQ(out[i]->GetLayer(), kHideLayer);
        EXPECT_EQ(out[i]->GetTransform()->GetParent(), nullptr);
    }
}

TEST_F(EffectPoolTest, ReusesTheOldestIdleEffectAndReplaysItsParticles) {
    engine::ObjectRef<GameObject> first = pool->PlayAutoDestroy("eff_short");
    engine::ObjectRef<GameObject> second = pool->PlayAutoDestroy("eff_short");
    engine::ObjectRef<GameObject> third = pool->PlayAutoDestroy("eff_short");
    // InitPool was not called here, so the first play made the entry with a maxCount of 30.
    EXPECT_EQ(pool->FindPool("eff_short")->maxCount, 30);
    RunFor(1.1);
    // Taken from the second effect because that one becomes the oldest living idle effect once the
    // first is destroyed.
    auto* ps = second->GetComponent<engine::ParticleSystem>();
    EXPECT_FALSE(ps->IsPlaying());
    engine::Destroy(first.Get());  // destroyed while idle: skipped
    Frames(1);
    EXPECT_EQ(pool->PlayAutoDestroy("eff_short"), second.Get());
    // Its return had put it on kHideLayer, so reuse must set the default layer again.
    EXPECT_EQ(second->GetLayer(), 0);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_EQ(pool->PlayAutoDestroy("eff_short"), third.Get());
    // Both surviving idle effects are out by now, so this one has to be a new copy.
    GameObject* fresh = pool->PlayAutoDestroy("eff_short");
    EXPECT_TRUE(fresh != second.Get() && fresh != third.Get());
    EXPECT_EQ(pool->PlayAutoDestroy("no_such_effect"), nullptr);
}

}  // namespace
}  // namespace host
