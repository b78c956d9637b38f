/*
 * Checks whether 2D points fall inside a polygon outline, asking either one collider or the static
 * lookup over the scene. Outlines are given in local coordinates, and the tests then apply
 * position, offset, scale and rotation to see that the query points, given in world coordinates,
 * follow.
 */
#include "engine/world/physics/PolygonCollider2D.h"

#include "../WorldTestUtil.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class PolygonCollider2DTest : public worldtest::WorldTest {
protected:
    PolygonCollider2D* Make(std::vector<Vector2> points, Vector3 pos = {}) {
        GameObject* g = GameObject::Create("area");
        g->GetTransform()->SetPosition(pos);
        PolygonCollider2D* p = g->AddComponent<PolygonCollider2D>();
        p->points = std::move(points);
        return p;
    }
};

struct PointCase {
    Vector2 point;
    bool inside;
};

TEST_F(PolygonCollider2DTest, OverlapPointFollowsTheOutlineIncludingConcaveParts) {
    // An L shape: the square (0,0)-(2,2) without its upper-right quarter, placed at (10, 10).
    PolygonCollider2D* p = Make({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {10, 10, 5});
    // With the shape at (10, 10), the point (11.5, 11.5) is (1.5, 1.5) locally, inside the missing
    // quarter. A plain bounding-box test would accept it.
    const PointCase cases[] = {
        {{10.5f, 10.5f}, true}, {{11.5f, 10.5f}, true}, {{10.5f, 11.5f}, true},
        {{11.5f, 11.5f}, false}, {{9.5f, 10.5f}, false}, {{12.5f, 10.5f}, false},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(p->OverlapPoint(c.point), c.inside);
    }
}

TEST_F(PolygonCollider2DTest, OffsetScaleAndRotationApply) {
    PolygonCollider2D* p = Make({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    p->offset = {5, 0};
    EXPECT_TRUE(p->OverlapPoint({5.5f, 0}));
    EXPECT_FALSE(p->OverlapPoint({0, 0}));
    p->offset = {};
    // Scaling x by 3 moves the right side from 1 to 3, so 2.5 is inside. The quarter turn then
    // lays that long axis along y.
    p->GetTransform()->SetLocalScale({3, 1, 1});
    EXPECT_TRUE(p->OverlapPoint({2.5f, 0}));
    p->GetTransform()->SetEulerAngles({0, 0, 90});
    EXPECT_FALSE(p->OverlapPoint({2.5f, 0}));
    EXPECT_TRUE(p->OverlapPoint({0, 2.5f}));
}

TEST_F(PolygonCollider2DTest, DegenerateOrDisabledPolygonsContainNothing) {
    // Two points enclose no area, so even the midpoint of the segment is not inside.
    PolygonCollider2D* line = Make({{0, 0}, {1, 1}});
    EXPECT_FALSE(line->OverlapPoint({0.5f, 0.5f}));
    PolygonCollider2D* square = Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The two-point collider is still in the scene and passes through this spot too, yet the
    // lookup must return the square.
    EXPECT_EQ(PolygonCollider2D::FindAt({0.5f, 0.5f}), square);
    square->SetEnabled(false);
    EXPECT_FALSE(square->OverlapPoint({0.5f, 0.5f}));
    EXPECT_EQ(PolygonCollider2D::FindAt({0.5f, 0.5f}), nullptr);
}

}  // namespace
