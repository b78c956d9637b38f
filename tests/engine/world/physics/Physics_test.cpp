/*
 * Checks ray queries against box, sphere and plane colliders. Each test places colliders at round
 * coordinates, casts rays along an axis and compares the hit with distances worked out by hand.
 * The queries take no scene argument and search whatever colliders exist at that moment, so what a
 * test leaves standing affects its later casts.
 */
#include "engine/world/physics/Physics.h"

#include "../WorldTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/core/Transform.h"
#include "engine/world/physics/BoxCollider.h"
#include "engine/world/physics/PlaneCollider.h"
#include "engine/world/physics/SphereCollider.h"

using namespace engine;

namespace {

// Layers are bit positions, so a mask needs a shift: 1 << 8 is 256, 1 << 9 is 512, and both
// together are 768.
constexpr int kFloor = 8;
constexpr int kTerrain = 9;

class PhysicsTest : public worldtest::WorldTest {
protected:
    // Position and layer are set before the collider is added, so it starts out in its final place
    // and layer.
    template <class C> C* Add(const char* name, Vector3 pos, int layer = 0) {
        GameObject* g = GameObject::Create(name);
        g->GetTransform()->SetPosition(pos);
        g->SetLayer(layer);
        return g->AddComponent<C>();
    }
    // The ray starts at 10000 and reaches 10000, so the lowest ground it can find is y = 0. A miss
    // also returns 0, so the result alone cannot tell ground at zero from no ground.
    static float HeightAt(float x, float z, int mask) {
        RaycastHit hit;
        if (!Physics::Raycast({x, 10000, z}, Vector3::down(), hit, 10000, mask)) return 0;
        return hit.point.y;
    }
};

TEST_F(PhysicsTest, DownwardRayFindsTheGroundHeightOnMaskedLayers) {
    const int mask = (1 << kFloor) | (1 << kTerrain);
    Add<PlaneCollider>("ground", {0, 12, 0}, kFloor);
    EXPECT_FLOAT_EQ(HeightAt(3, -7, mask), 12.0f);
    EXPECT_FLOAT_EQ(HeightAt(3, -7, 1 << 0), 0.0f);  // wrong layer: no hit
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The expected height includes the fallback to 0 on a miss, so ground at -3 expects 0.
struct GroundCase {
    const char* name;
    float groundY;
    float expected;
};

TEST_F(PhysicsTest, GroundBelowTheRaysReachIsMissed) {
    const GroundCase cases[] = {{"above zero", 5, 5}, {"at zero", 0, 0}, {"below zero", -3, 0}};
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Ground at 0 is exactly 10000 away and must still count, as the limit is inclusive.
        // Ground at -3 is 10003 away and is missed.
        PlaneCollider* p = Add<PlaneCollider>("ground", {0, c.groundY, 0}, kTerrain);
        RaycastHit hit;
        bool any = Physics::Raycast({0, 10000, 0}, Vector3::down(), hit, 10000, 1 << kTerrain);
        EXPECT_EQ(any, c.groundY >= 0);
        EXPECT_FLOAT_EQ(any ? hit.point.y : 0, c.expected);
        // The next pass casts without running a frame, so the plane must leave the queries at
        // once. Otherwise the one at 5 would be hit before the one at 0.
        Destroy(p->GetGameObject());
    }
}

TEST_F(PhysicsTest, NearestHitWinsAndRaycastAllSortsNearestFirst) {
    // Created in the order far, near, mid, so creation order cannot pass for sorting by distance.
    BoxCollider* far = Add<BoxCollider>("far", {0, 0, 20});
    SphereCollider* near = Add<SphereCollider>("near", {0, 0, 10});
    BoxCollider* mid = Add<BoxCollider>("mid", {0, 0, 15});
    mid->size = {4, 4, 4};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, near);
    // The sphere's default radius of 0.5 puts its front at 10 - 0.5.
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    EXPECT_EQ(hit.GetGameObject(), near->GetGameObject());
    std::vector<RaycastHit> all = Physics::RaycastAll(Ray(Vector3::zero(), Vector3::forward()));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, mid);
    // The box is 4 deep and centred at 15, so its front face is at 15 - 2 = 13.
    EXPECT_FLOAT_EQ(all[1].distance, 13.0f);
    EXPECT_EQ(all[2].collider, far);
}

struct FilterCase {
    const char* name;
    float maxDistance;
    int layerMask;
    bool hits;
};

TEST_F(PhysicsTest, MaxDistanceAndLayerMaskFilterHits) {
    Add<BoxCollider>("wall", {0, 0, 10}, 3);  // front face at 9.5
    // A mask of -1 has every bit set and so accepts each layer, while ~(1 << 3) accepts all but
    // the wall's. A reach of 9.5 just touches the face and counts.
    const FilterCase cases[] = {
        {"in reach", 9.5f, -1, true},         {"just short", 9.4f, -1, false},
        {"layer in mask", 100, 1 << 3, true}, {"layer not in mask", 100, ~(1 << 3), false},
        {"negative distance", -1, -1, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit, c.maxDistance, c.layerMask), c.hits);
    }
}

TEST_F(PhysicsTest, InactiveDisabledAndIgnoreRaycastCollidersAreSkippedByDefault) {
    BoxCollider* a = Add<BoxCollider>("a", {0, 0, 5});
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
    a->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
    a->SetEnabled(true);
    a->GetGameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
    a->GetGameObject()->SetActive(true);
    // The default mask leaves layer 2 out, so the collider is skipped though enabled and active;
    // kAllLayers still finds it.
    a->GetGameObject()->SetLayer(2);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward(), Physics::kInfinity, Physics::kAllLayers));
}

TEST_F(PhysicsTest, TriggersCountUnlessTheQueryIgnoresThem) {
    Add<BoxCollider>("zone", {0, 0, 5})->isTrigger = true;
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::forward()));
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), Physics::kInfinity,
                                  Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsTest, ShapesFollowTheirTransformAndRaysFromInsideMiss) {
    BoxCollider* box = Add<BoxCollider>("box", {0, 0, 0});
    box->GetTransform()->SetEulerAngles({0, 45, 0});
    box->GetTransform()->SetLocalScale({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, Vector3::forward(), hit));
    // A unit box scaled 2 and turned 45 degrees shows its edge at sqrt(2) from the centre.
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);
    // The ray meets the edge between two faces, each turned 45 degrees from it. Either normal has
    // z = -cos(45), so the check holds whichever face is reported.
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);
    // This ray starts at the centre of the box, and the next one has no direction; neither may
    // report a hit.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::forward(), hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, -10}, Vector3::zero(), hit));
}

TEST_F(PhysicsTest, PlanesAreOneSidedAndMayBeBounded) {
    PlaneCollider* p = Add<PlaneCollider>("tile", {0, 1, 0});
    // The size is centred on the plane, so 4 by 4 ends at 2 on each side: 1.5 is on it and 2.5 is
    // off.
    p->size = {4, 4};
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({1.5f, 5, -1.5f}, Vector3::down(), hit));
    EXPECT_FALSE(Physics::Raycast({2.5f, 5, 0}, Vector3::down(), hit));  // off the edge
    EXPECT_FALSE(Physics::Raycast({0, -5, 0}, Vector3::up(), hit));      // from below
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::right(), hit));    // parallel
}

}  // namespace
