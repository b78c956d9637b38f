/*
 * Checks the camera's conversions between world, viewport and screen coordinates, its rays, and
 * how the main camera and drawn layers are chosen. Conversions are tested both by going there and
 * back and against known pixels, with the tests relying on a 1280x720 screen when no target
 * texture is set.
 */
#include "engine/world/render/Camera.h"

#include "../WorldTestUtil.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class CameraTest : public worldtest::WorldTest {
protected:
    Camera* Make(const char* name, Vector3 pos, Vector3 euler = {}) {
        GameObject* g = GameObject::Create(name);
        g->GetTransform()->SetPosition(pos);
        g->GetTransform()->SetEulerAngles(euler);
        return g->AddComponent<Camera>();
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The point must lie in front of the camera, since the test expects a positive screen depth.
struct RoundTripCase {
    const char* name;
    bool ortho;
    Vector3 position, euler, point;
};

TEST_F(CameraTest, WorldToScreenAndBackReturnsThePoint) {
    const RoundTripCase cases[] = {
        {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {1, 2, 10}},
        {"perspective turned and moved", false, {3, 5, -2}, {20, 45, 0}, {4, 1, 9}},
        {"orthographic looking down", true, {0, 10, 0}, {90, 0, 0}, {2, 0, -3}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = Make("cam", c.position, c.euler);
        cam->orthographic = c.ortho;
        // The z of the result is the depth along the view, not a pixel. The way back needs it,
        // because a pixel alone only fixes a ray.
        Vector3 screen = cam->WorldToScreenPoint(c.point);
        EXPECT_GT(screen.z, 0);
        ExpectNear(cam->ScreenToWorldPoint(screen), c.point, 1e-3f);
        Vector3 vp = cam->WorldToViewportPoint(c.point);
        ExpectNear(cam->ViewportToWorldPoint(vp), c.point, 1e-3f);
    }
}

TEST_F(CameraTest, ProjectionMapsTheViewToPixelsOfTheScreenOrTarget) {
    Camera* cam = Make("cam", {0, 0, 0});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {640, 360, 5}, 1e-3f);  // 1280x720 screen
    cam->orthographic = true;
    cam->orthographicSize = 5;
    // Top edge of the view is orthographicSize up; right edge that times the aspect.
    ExpectNear(cam->WorldToViewportPoint({5 * 16.0f / 9, 5, 3}), {1, 1, 3}, 1e-4f);
    // A target takes over from the screen as the source of pixel size and aspect: 256 / 128 = 2.
    cam->targetTexture = RenderTexture::Create(256, 128, 16);
    EXPECT_EQ(cam->GetPixelWidth(), 256);
    EXPECT_FLOAT_EQ(cam->GetAspect(), 2.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 1}), {128, 64, 1}, 1e-3f);
    // The view now fills the right half of the target: 0.5 * 256 = 128 pixels wide, starting at x
    // = 128.
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    EXPECT_EQ(cam->GetPixelWidth(), 128);
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 0}), {128, 0, 0}, 1e-4f);
}

TEST_F(CameraTest, PerspectiveMatrixAgreesWithTheDirectProjection) {
    Camera* cam = Make("cam", {1, 2, 3}, {10, 30, 0});
    Vector3 p{4, -1, 12};
    // The matrices give coordinates from -1 to 1, already divided by w, while the viewport runs
    // from 0 to 1. Hence the (n + 1) / 2 below.
    Vector3 ndc = (cam->GetProjectionMatrix() * cam->GetWorldToCameraMatrix()).MultiplyPoint(p);
    Vector3 vp = cam->WorldToViewportPoint(p);
    EXPECT_NEAR((ndc.x + 1) / 2, vp.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1) / 2, vp.y, 1e-4f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    Camera* cam = Make("cam", {0, 10, 0}, {90, 0, 0});  // looking straight down
    Ray r = cam->ScreenPointToRay({640, 360, 0});
    ExpectNear(r.direction, {0, -1, 0}, 1e-5f);
    EXPECT_NEAR(r.origin.y, 10 - cam->nearClipPlane, 1e-4f);
    Vector3 target = cam->ScreenToWorldPoint({100, 50, 10});
    Ray through = cam->ScreenPointToRay({100, 50, 0});
    // The target is 10 deep along the view, but the ray to an off-centre pixel is slanted and
    // starts on the near plane. The length along it is therefore measured rather than taken as 10.
    float t = (target - through.origin).Magnitude();
    ExpectNear(through.GetPoint(t), target, 1e-3f);
    cam->orthographic = true;
    // Orthographic rays are parallel, so even the corner of the view looks straight down.
    ExpectNear(cam->ViewportPointToRay({0, 0, 0}).direction, {0, -1, 0}, 1e-5f);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOneNamedOrFlaggedMain) {
    EXPECT_EQ(Camera::GetMain(), nullptr);
    // Neither named nor flagged as main, so its presence alone must not make it the main camera.
    Camera* other = Make("Other", {});
    EXPECT_EQ(Camera::GetMain(), nullptr);
    Camera* named = Make("MainCamera", {});
    Camera* flagged = Make("Flagged", {});
    flagged->mainCamera = true;
    EXPECT_EQ(Camera::GetMain(), named);
    // The named camera was created before the flagged one and so wins. One is then ruled out by
    // disabling the component and the other by deactivating its object; both ways must also drop
    // it from AllCameras.
    named->SetEnabled(false);
    EXPECT_EQ(Camera::GetMain(), flagged);
    flagged->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::GetMain(), nullptr);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{other}));
}

TEST_F(CameraTest, CullingMaskSaysWhichLayersItDraws) {
    Camera* cam = Make("cam", {});
    // The default mask includes layer 31, the top bit of a 32-bit mask.
    EXPECT_TRUE(cam->DrawsLayer(31));
    cam->cullingMask = 1 << 5;
    EXPECT_TRUE(cam->DrawsLayer(5));
    EXPECT_FALSE(cam->DrawsLayer(0));
    // A negative layer has no bit, and shifting by it would be undefined in C++, so the answer
    // must simply be false.
    EXPECT_FALSE(cam->DrawsLayer(-1));
}

}  // namespace
