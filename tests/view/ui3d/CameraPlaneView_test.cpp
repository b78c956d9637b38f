/*
 * Checks how a camera's view is projected onto a plane and how points are tested against the
 * resulting outline. GetPlaneCorners sends a ray through each corner of the view, in the order
 * lower left, lower right, upper right, upper left, and reports failure when one misses. The
 * component keeps such an outline for its camera: it is computed on creation, stays as it is until
 * UpdateCorners, and is what its own IsPointInPolygon tests against.
 */
#include "view/ui3d/CameraPlaneView.h"

#include <vector>

#include "../ViewTestUtil.h"
#include "engine/core/Transform.h"
#include "engine/world/render/Camera.h"

namespace host {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Plane;
using engine::Ray;
using engine::Vector3;
using Corners = std::vector<Vector3>;

void ExpectCorners(const Corners& actual, const Corners& expected) {
    // The loop indexes actual by the size of expected, so a wrong size must stop here. This leaves
    // only the helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f);
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-3f);
    }
}

class CameraPlaneViewTest : public viewtest::ViewTest {
protected:
    Camera* MakeCamera(Vector3 position, Vector3 euler, const char* name = "Eye") {
        Camera* c = GameObject::Create(name)->AddComponent<Camera>();
        c->GetTransform()->SetPosition(position);
        c->GetTransform()->SetEulerAngles(euler);
        // A fixed square view keeps the expected corners independent of the screen size.
        c->SetAspect(1);
        return c;
    }
    const Plane ground{Vector3::up(), Vector3::zero()};
};

TEST_F(CameraPlaneViewTest, ACameraLookingStraightDownSeesTheGroundRectangleUnderIt) {
    Camera* c = MakeCamera({3, 10, -2}, {90, 0, 0});
    c->fieldOfView = 90;  // half the view is as wide as the camera is high
    Corners corners;
    EXPECT_TRUE(CameraPlaneView::GetPlaneCorners(ground, c, corners));
    // Half the view is 10 * tan(45°) = 10, so x runs from 3 - 10 to 3 + 10 and z from -2 - 10 to
    // -2 + 10. Looking down, the top of the view points to +z.
    ExpectCorners(corners, {{-7, 0, -12}, {13, 0, -12}, {13, 0, 8}, {-7, 0, 8}});

    c->orthographic = true;
    // The size is half the view's height: z is -2 ± 4, and with aspect 2 x is 3 ± 8. The camera's
    // height plays no part here.
    c->orthographicSize = 4;
    c->SetAspect(2);
    EXPECT_TRUE(CameraPlaneView::GetPlaneCorners(Vector3::up(), {0, 1, 0}, c, corners));
    ExpectCorners(corners, {{-5, 1, -6}, {11, 1, -6}, {11, 1, 2}, {-5, 1, 2}});
}

TEST_F(CameraPlaneViewTest, ACameraAtTheHorizonMissesWithItsUpperCornersLeftZero) {
    Camera* level = MakeCamera({0, 10, 0}, {0, 0, 0});
    Corners corners;
    // The two lower rays point below the horizon and hit, the two upper ones never come down. The
    // result is false, but the list still has four entries.
    EXPECT_FALSE(CameraPlaneView::GetPlaneCorners(ground, level, corners));
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[0].y, 0, 1e-4f);
    EXPECT_GT(corners[0].z, 0);
    EXPECT_LT(corners[0].x, 0);
    EXPECT_GT(corners[1].x, 0);
    EXPECT_EQ(corners[2], Vector3::zero());
    EXPECT_EQ(corners[3], Vector3::zero());

    // Looking up, even the first ray misses.
    Camera* up = MakeCamera({0, 10, 0}, {-60, 0, 0});
    // corners still holds the two hits of the level camera, so the zeros also prove that old
    // results are cleared.
    EXPECT_FALSE(CameraPlaneView::GetPlaneCorners(ground, up, corners));
    ExpectCorners(corners, Corners(4, Vector3::zero()));
    EXPECT_FALSE(CameraPlaneView::GetPlaneCorners(ground, nullptr, corners));
    ExpectCorners(corners, Corners(4, Vector3::zero()));
}

TEST_F(CameraPlaneViewTest, RaysMeetThePlaneInFrontOnly) {
    struct Case {
        const char* what;
        Ray ray;
        bool hits;
        Vector3 at;
    };
    Ray scaled({0, 4, 0}, {0, -1, 0});
    // From height 4 this direction reaches the plane after one length of itself. Multiplying it by
    // the distance 4 instead would end at y = 4 - 16 = -12.
    scaled.direction = {0, -4, 0};  // as a script may set it
    const Case cases[] = {
        {"straight down", Ray({2, 5, 3}, {0, -1, 0}), true, {2, 0, 3}},
        {"slanted", Ray({0, 2, 0}, {1, -1, 0}), true, {2, 0, 0}},
        {"from the plane itself", Ray({1, 0, 1}, {0, -1, 0}), true, {1, 0, 1}},
        {"a direction of length 4", scaled, true, {0, 0, 0}},
        {"parallel", Ray({0, 1, 0}, {1, 0, 0}), false, {0, 0, 0}},
        {"plane behind", Ray({0, 1, 0}, {0, 1, 0}), false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with a value no case expects, so a miss has to write zero and not just leave the
        // output alone.
        Vector3 hit{9, 9, 9};
        EXPECT_EQ(CameraPlaneView::GetRayPlaneIntersection(ground, c.ray, hit), c.hits);
        EXPECT_NEAR(Vector3::Distance(hit, c.at), 0, 1e-5f);
        Vector3 again{9, 9, 9};
        EXPECT_EQ(CameraPlaneView::GetRayPlaneIntersection(Vector3::up(), Vector3::zero(), c.ray, again), c.hits);
        EXPECT_EQ(again, hit);
    }
}

TEST_F(CameraPlaneViewTest, PointsAreInsideByXAndZAlone) {
    const Corners square{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    // The notch reaches down to z 1 at x 2, so (2, 2) is outside although it lies within the
    // bounding box, while (2, 0.5) is inside. At x 3.5 the edge is at z 3.25, which keeps (3.5, 3)
    // inside.
    const Corners notch{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {2, 0, 1}, {0, 0, 4}};  // concave
    struct Case {
        Vector3 point;
        const Corners* polygon;
        bool inside;
    };
    const Corners empty;
    const Case cases[] = {
        {{0, 0, 0}, &square, true},    {{0.5f, 100, -0.5f}, &square, true}, {{0, -50, 0.9f}, &square, true},
        {{1.5f, 0, 0}, &square, false}, {{0, 0, -2}, &square, false},       {{2, 0, 2}, &notch, false},
        {{2, 0, 0.5f}, &notch, true},  {{3.5f, 0, 3}, &notch, true},        {{0, 0, 0}, &empty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        EXPECT_EQ(CameraPlaneView::IsPointInPolygon(c.point, *c.polygon), c.inside);
    }
}

TEST_F(CameraPlaneViewTest, TheComponentTakesTheMainCameraAndFixesItsPlaneOnCreation) {
    Camera* main = MakeCamera({0, 10, 0}, {90, 0, 0}, "MainCamera");
    main->fieldOfView = 90;
    GameObject* go = GameObject::Create("Minimap");
    // Built by hand so that planePoint is set before the component is added; adding it computes
    // the plane and the corners at once.
    auto v = std::make_unique<CameraPlaneView>();
    v->planePoint = {0, 2, 0};
    auto* view = static_cast<CameraPlaneView*>(go->AddComponent(std::move(v)));
    EXPECT_EQ(view->viewCamera.Get(), main);
    ExpectCorners(view->corners, {{-8, 2, -8}, {8, 2, -8}, {8, 2, 8}, {-8, 2, 8}});
    EXPECT_TRUE(view->IsPointInPolygon({7, -30, 7}));
    EXPECT_FALSE(view->IsPointInPolygon({9, 2, 0}));

    view->planePoint = {0, 5, 0};  // the plane stays where creation put it
    main->GetTransform()->SetPosition({10, 6, 0});
    ExpectCorners(view->corners, {{-8, 2, -8}, {8, 2, -8}, {8, 2, 8}, {-8, 2, 8}});  // only on UpdateCorners
    // The camera is now 6 - 2 = 4 above the plane, giving x 10 ± 4 and z ± 4. A plane moved to y 5
    // would give only ± 1.
    ExpectCorners(view->UpdateCorners(), {{6, 2, -4}, {14, 2, -4}, {14, 2, 4}, {6, 2, 4}});
    EXPECT_TRUE(view->IsPointInPolygon({13, 0, 0}));
}

}  // namespace
}  // namespace host
