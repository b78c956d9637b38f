// Rect, Bounds, Ray and Plane.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"

using namespace engine;

// Rect takes a corner and a size, so this one spans x 10 to 40 and y 20 to 60.
TEST(Rect, EdgesContainsAndOverlaps) {
    Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.min(), Vector2(10, 20));
    EXPECT_EQ(r.max(), Vector2(40, 60));
    EXPECT_EQ(r.center(), Vector2(25, 40));
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The minimum edges belong to the rect and the maximum edges do not: (10, 20) is inside, while
    // x = 40 or y = 60 is outside. Adjacent rects therefore never share a point.
    const Case points[] = {{{10, 20}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false},
                           {{9.9f, 30}, false}, {{25, 60}, false},     {{25, 40}, true}};
    for (const Case& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;
    // Negative sizes describe the same area.
    Rect mirrored{40, 60, -30, -40};
    // 40 - 30 = 10 and 60 - 40 = 20, so min must pick the smaller edge and not just return the
    // stored corner.
    EXPECT_EQ(mirrored.min(), r.min());
    EXPECT_TRUE(mirrored.Contains({25, 40}));

    EXPECT_TRUE(r.Overlaps({35, 55, 10, 10}));
    EXPECT_FALSE(r.Overlaps({40, 20, 5, 5}));  // touching edges only
    EXPECT_FALSE(r.Overlaps({0, 0, 5, 5}));
    EXPECT_TRUE(r.Overlaps({0, 0, 100, 100}));  // containing
    // MinMaxRect takes edges, not a size: the width is 4 - 1 and the height 6 - 2.
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    EXPECT_EQ(r.PointToNormalized({25, 40}), Vector2(0.5f, 0.5f));
    EXPECT_EQ(r.NormalizedToPoint({1, 0}), Vector2(40, 20));
}

TEST(Bounds, ExtentsContainsEncapsulate) {
    // The second argument is the full size, while extents hold half of it.
    Bounds b{{0, 0, 0}, {2, 4, 6}};
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    EXPECT_TRUE(b.Contains({1, 2, 3}));  // faces count
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // Growing to x = 5 keeps the far side at -1, so the centre moves to (-1 + 5) / 2 = 2.
    b.Encapsulate(Vector3{5, 0, 0});
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.max(), Vector3(5, 2, 3));
    EXPECT_EQ(b.center, Vector3(2, 0, 0));
    b.Encapsulate(Bounds{{0, 10, 0}, {1, 1, 1}});
    EXPECT_EQ(b.max(), Vector3(5, 10.5f, 3));
    Bounds e = Bounds::FromMinMax({0, 0, 0}, {2, 2, 2});
    // Expand adds to the whole size, half on each side: the box 0 to 2 becomes -1 to 3.
    e.Expand(2);
    EXPECT_EQ(e.size(), Vector3(4, 4, 4));
    // This box starts at 3.5 - 0.5 = 3, exactly on the face. Touching counts here, unlike in
    // Rect::Overlaps.
    EXPECT_TRUE(e.Intersects(Bounds{{3.5f, 0, 0}, {1, 1, 1}}));
    EXPECT_FALSE(e.Intersects(Bounds{{5, 0, 0}, {1, 1, 1}}));
    // Each axis is clamped on its own to -1 to 3.
    EXPECT_EQ(e.ClosestPoint({10, 1, -10}), Vector3(3, 1, -1));
}

TEST(Bounds, IntersectRay) {
    Bounds box{{0, 0, 10}, {2, 2, 2}};
    struct Case {
        Ray ray;
        bool hit;
        float distance;
    };
    // The box spans z 9 to 11 and -1 to 1 on the other axes. Distances are in world units along
    // the unit direction: from z = 20 the near face is 9 away although the direction was given
    // with length 5. In the last case the ray leaves the y range at 1, long before it enters the z
    // range at 9.
    const Case cases[] = {
        {Ray({0, 0, 0}, {0, 0, 1}), true, 9},
        {Ray({0, 0, 0}, {0, 0, -1}), false, 0},    // box behind
        {Ray({0, 5, 0}, {0, 0, 1}), false, 0},     // parallel, outside the slab
        {Ray({0, 0, 10}, {1, 0, 0}), true, 0},     // origin inside
        {Ray({0, 0, 20}, {0, 0, -5}), true, 9},    // direction gets normalised
        {Ray({-5, 0, 10}, {1, 0, 0}), true, 4},
        {Ray({0, 0, 0}, {0, 1, 1}), false, 0},     // misses past the corner
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        float d = -1;
        EXPECT_EQ(box.IntersectRay(cases[i].ray, d), cases[i].hit) << "case " << i;
        // The distance is compared only for hits, so callers have no promised value after a miss.
        if (cases[i].hit) {
            EXPECT_NEAR(d, cases[i].distance, 1e-4f) << "case " << i;
        }
    }
}

TEST(Ray, NormalisesAndWalks) {
    Ray r({1, 1, 1}, {0, 0, 10});
    EXPECT_EQ(r.direction, Vector3::forward());
    // The direction was shortened to length 1, so the parameter is a distance: 3 moves z from 1 to
    // 4, not to 31.
    EXPECT_EQ(r.GetPoint(3), Vector3(1, 1, 4));
}

TEST(Plane, RaycastInFrontBehindAndParallel) {
    Plane ground(Vector3::up(), Vector3{0, 2, 0});
    struct Case {
        Ray ray;
        bool hit;
        float enter;
    };
    // The last ray starts 2 above the plane and descends at 45 degrees, so it travels 2 * sqrt(2)
    // = 2.828.
    const Case cases[] = {
        {Ray({0, 10, 0}, {0, -1, 0}), true, 8},
        {Ray({0, 10, 0}, {0, 1, 0}), false, -8},  // plane behind the origin
        {Ray({0, 0, 0}, {0, 1, 0}), true, 2},     // from below works too
        {Ray({0, 5, 0}, {1, 0, 0}), false, 0},    // parallel
        {Ray({3, 2, 3}, {0, -1, 0}), true, 0},    // on the plane
        {Ray({0, 4, 0}, {1, -1, 0}), true, 2.8284271f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The odd start value shows that Raycast writes its output on a miss too: a negative
        // distance for a plane behind, 0 for a parallel ray.
        float enter = 123;
        EXPECT_EQ(ground.Raycast(cases[i].ray, enter), cases[i].hit) << "case " << i;
        EXPECT_NEAR(enter, cases[i].enter, 1e-4f) << "case " << i;
    }
}

TEST(Plane, DistancesAndConstruction) {
    Plane p({0, 10, 0}, Vector3{0, 2, 0});
    EXPECT_EQ(p.normal, Vector3::up());
    // The stored distance is minus the dot product of normal and point, so points on the plane
    // satisfy dot(normal, p) + distance = 0.
    EXPECT_FLOAT_EQ(p.distance, -2.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, 7, 5}), 5.0f);
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({5, -1, 5}), -3.0f);
    EXPECT_TRUE(p.GetSide({0, 3, 0}));
    EXPECT_FALSE(p.GetSide({0, 1, 0}));
    EXPECT_EQ(p.ClosestPointOnPlane({4, 9, 4}), Vector3(4, 2, 4));
    // The order of the points sets the side: (b - a) x (c - a) = (0, 0, 1) x (1, 0, 0) points up.
    // Swapping two points would turn the normal down.
    Plane three({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    EXPECT_TRUE(Near(three.normal, Vector3::up()));
    EXPECT_NEAR(three.GetDistanceToPoint({7, 1, -3}), 0.0f, 1e-6f);
    // Flipping negates both normal and distance, so the plane stays in place and only the sign
    // changes: -7 + 2 = -5.
    EXPECT_FLOAT_EQ(p.Flipped().GetDistanceToPoint({5, 7, 5}), -5.0f);
}
