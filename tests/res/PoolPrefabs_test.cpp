/*
 * Checks the play length that an effect's pool entry works out from its template, and how a
 * delayed return uses it. The fixture packs templates that differ in one respect each, such as the
 * name, a loop, or an inactive part. The first test compares the stored despawnTime with the
 * length ResMgr reports, and the second runs the clock to see when an effect really comes back.
 */
#include "res/PoolPrefabs.h"

#include "ResFixture.h"
#include "engine/core/GameObject.h"
#include "res/PoolGameObject.h"

namespace host {
namespace {

using test::json;
using test::Obj;
using Peer = ResMgrTestPeer;

json Particles(float duration, bool loop) { return {{"type", "ParticleSystem"}, {"duration", duration}, {"loop", loop}}; }
json AnimatorWith(const std::string& controller) {
    return {{"type", "Animator"}, {"controller", {{"asset", controller}}}};
}

class PoolPrefabsTest : public test::ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        test::Package p;
        p.Bundle("effect.ab")
            .Controller("effect.ab", "ctl_15", {{1.5f, false}})
            .Controller("effect.ab", "ctl_loop", {{0.5f, false}, {1.0f, true}})
            .Controller("effect.ab", "ctl_long", {{7.0f, false}});
        // A 1.5 s clip and a 2 s particle system; an inactive child's longer system is ignored.
        json hit = Obj("eff_hit", {AnimatorWith("ctl_15"), Particles(2, false)},
                       {Obj("Spark", {Particles(1, false)}), Obj("Off", {Particles(9, false)})});
        // Index 1 is "Off". If its 9 s system counted, the length would be 9.1 s instead of 2.1 s.
        hit["children"][1]["active"] = false;
        p.Template("effect.ab", "eff_hit", hit);
        // Same root components as eff_hit, so only the missing "eff_" can explain a different
        // result.
        p.Template("effect.ab", "hit", Obj("hit", {AnimatorWith("ctl_15"), Particles(2, false)}));
        p.Template("effect.ab", "eff_loop", Obj("eff_loop", {Particles(1, true), AnimatorWith("ctl_15")}));
        p.Template("effect.ab", "eff_loopclip", Obj("eff_loopclip", {AnimatorWith("ctl_loop"), Particles(2, false)}));
        p.Template("effect.ab", "eff_plain", Obj("eff_plain"));
        // An Animator without a controller has no clips to offer and must not upset the
        // computation, so the 2 s system decides alone.
        p.Template("effect.ab", "eff_nocontroller", Obj("eff_nocontroller", {{{"type", "Animator"}}, Particles(2, false)}));
        json offAnim = Obj("eff_offanim", {Particles(1, false)}, {Obj("Body", {AnimatorWith("ctl_long")})});
        offAnim["children"][0]["active"] = false;
        p.Template("effect.ab", "eff_offanim", offAnim);
        Start(p);
        pool = Peer::EffPool(Res());
        ASSERT_NE(pool, nullptr);
    }
    PoolGameObject* pool = nullptr;
};

// The length is the longest clip or system plus a 0.1 s tail. For eff_hit that is the larger of
// 1.5 and 2, plus 0.1, so 2.1. A despawnTime of 0 means there is no play length, and ResMgr then
// reports 5.
TEST_F(PoolPrefabsTest, PlayLengthFollowsNonLoopingPartsOfEffectTemplatesOnly) {
    struct Case {
        const char* name;
        float despawnTime;
        float reported;  // GetDespawnTime / GetEffectAnimationLength
    } cases[] = {
        {"eff_hit", 2.1f, 2.1f},
        {"hit", 0, 5},                 // no "eff_" in the name: never a play length
        {"eff_loop", 0, 5},            // a looping particle system ends the computation
        {"eff_loopclip", 0, 5},        // so does a looping clip
        {"eff_plain", 0.1f, 0.1f},     // nothing to play: the tail alone
        {"eff_nocontroller", 2.1f, 2.1f},
        {"eff_offanim", 1.1f, 1.1f},   // the inactive part's 7 s clip does not count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Res().InitEffPrefabPool(c.name);
        ASSERT_TRUE(pool->ContainsKey(c.name));
        EXPECT_NEAR(pool->GetPoolPrefabs(c.name).despawnTime, c.despawnTime, 1e-5);
        EXPECT_NEAR(Res().GetEffectAnimationLength(c.name), c.reported, 1e-5);
    }
    // A name without any entry gets the same fallback of 5 and does not throw.
    EXPECT_FLOAT_EQ(Res().GetEffectAnimationLength("never_made"), 5);
}

TEST_F(PoolPrefabsTest, DelayedReturnWaitsThePlayLengthOrTheGivenSeconds) {
    struct Case {
        const char* name;
        float second;
        double backAfter;
    } cases[] = {
        {"eff_hit", 10, 2.1},   // the effect's own length wins over the argument
        {"eff_loop", 3, 3.0},   // no play length: the argument
        {"hit", 0.5f, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* o = Res().InstantiateEffSync(c.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name, c.name);
        Res().DelayDestroyEffect(o, c.second);
        auto& entry = pool->GetPoolPrefabs(c.name);
        // The two runs bracket the expected moment by 0.05 s on each side: eff_hit must still be
        // out at 2.05 s and be back at 2.15 s.
        RunFor(c.backAfter - 0.05);
        EXPECT_EQ(entry.spawnList.size(), 1u);
        EXPECT_TRUE(o->IsActiveSelf());
        RunFor(0.1);
        EXPECT_TRUE(entry.spawnList.empty());
        ASSERT_EQ(entry.despawnList.size(), 1u);
        // The same object must be waiting, not a replacement, and it is inactive while it waits.
        EXPECT_EQ(entry.despawnList.front().Get(), o);
        EXPECT_FALSE(o->IsActiveSelf());
    }
}

}  // namespace
}  // namespace host
