/*
 * Keeps track of the live cameras and converts points between world, viewport and screen space.
 * World and screen meet in viewport space: each conversion between them chains two simpler steps,
 * and rays are built from a viewport point placed on the near plane. Pixel rect and aspect are
 * worked out on demand from the target texture or the screen, so a resize shows up in the next
 * call. Render clears the target and then hands it to one drawing callback shared by all cameras.
 */
#include "engine/world/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {

std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Keeps divisions by a view depth finite for points on the camera's plane.
float SafeDepth(float z) {
    constexpr float kTiny = 1e-7f;
    if (std::fabs(z) >= kTiny) return z;
    // The sign is kept, so a point just behind the camera still projects as one behind it; zero
    // counts as in front.
    return z < 0 ? -kTiny : kTiny;
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::GetMain() {
    // Searched afresh on each call, so disabling a camera or renaming its object takes effect at
    // once.
    for (Camera* c : Registry()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->mainCamera || c->GetGameObject()->name == "MainCamera") return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    return out;
}

Rect Camera::GetPixelRect() const {
    float w = targetTexture ? static_cast<float>(targetTexture->Width()) : static_cast<float>(Screen::width());
    float h = targetTexture ? static_cast<float>(targetTexture->Height()) : static_cast<float>(Screen::height());
    // Clamping the edges rather than the size cuts off the part of the viewport that lies outside
    // the target.
    Rect r = Rect::MinMaxRect(Mathf::Clamp01(rect.xMin()), Mathf::Clamp01(rect.yMin()), Mathf::Clamp01(rect.xMax()),
                              Mathf::Clamp01(rect.yMax()));
    // A viewport of (0.5, 0, 0.5, 1) on an 800x600 target gives (400, 0, 400, 600). The minimum of
    // 1 keeps the divisions in GetAspect and ScreenToViewportPoint away from zero.
    return {r.x * w, r.y * h, std::max(1.0f, r.width * w), std::max(1.0f, r.height * h)};
}

int Camera::GetPixelWidth() const { return static_cast<int>(std::lround(GetPixelRect().width)); }
int Camera::GetPixelHeight() const { return static_cast<int>(std::lround(GetPixelRect().height)); }

float Camera::GetAspect() const {
    // Zero or a negative value counts as not fixed, and the pixel rect decides: 800x600 gives
    // about 1.33.
    if (_aspect > 0) return _aspect;
    Rect r = GetPixelRect();
    return r.width / r.height;
}

Matrix4x4 Camera::GetWorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    Matrix4x4 local = Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), Vector3::one()).Inverse();
    // The flip must come after the inverse, since it negates z in the camera's own frame: a point
    // 5 units ahead ends up at z = -5.
    return Matrix4x4::Scale({1, 1, -1}) * local;
}

Matrix4x4 Camera::GetProjectionMatrix() const {
    float aspect = GetAspect();
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

// The projection is done in the camera's own frame (x right, y up, z forward), which keeps
// round trips exact to float precision; the matrices above describe the same mapping.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = GetTransform();
    Vector3 local = Quaternion::Inverse(t->GetRotation()) * (world - t->GetPosition());
    float aspect = GetAspect();
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = halfH * aspect;
    } else {
        float z = SafeDepth(local.z);
        // Half the visible height at this depth: 60 degrees at z = 10 gives about 5.77. Behind the
        // camera it is negative, which mirrors x and y; callers can tell from the negative z
        // returned.
        halfH = z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        halfW = halfH * aspect;
    }
    // Maps -half..+half to 0..1, so the view axis lands on 0.5. The z returned is the true depth,
    // not the adjusted one used for dividing.
    return {(local.x / halfW + 1) * 0.5f, (local.y / halfH + 1) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    const Transform* t = GetTransform();
    float aspect = GetAspect();
    // Uses the same half extents as WorldToViewportPoint so that the two undo each other. In
    // perspective a z of 0 shrinks them to nothing, and every viewport point gives the camera's
    // position.
    float halfH = orthographic ? orthographicSize : vp.z * std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float halfW = halfH * aspect;
    Vector3 local{(vp.x * 2 - 1) * halfW, (vp.y * 2 - 1) * halfH, vp.z};
    return t->GetPosition() + t->GetRotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = GetPixelRect();
    // The rect's origin is added: with a pixel rect of (400, 0, 400, 600), viewport x 0.5 becomes
    // screen x 600.
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = GetPixelRect();
    return {(s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    // The caller's z is ignored; the ray starts on the near plane.
    Vector3 nearPoint = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, GetTransform()->Forward());
    // Perspective rays fan out from the camera's position, whereas the orthographic ones above all
    // run parallel to its forward axis.
    return Ray(nearPoint, nearPoint - GetTransform()->GetPosition());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

namespace {
Camera::ContentRenderer& ContentRendererSlot() {
    static Camera::ContentRenderer renderer = nullptr;
    return renderer;
}
}  // namespace

void Camera::SetContentRenderer(ContentRenderer renderer) { ContentRendererSlot() = renderer; }

void Camera::Render() {
    if (!targetTexture) return;
    // The renderer may destroy nothing, but hold the target while it draws.
    std::shared_ptr<RenderTexture> target = targetTexture;
    if (clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor)
        target->Fill(backgroundColor);
    // With no renderer installed, the frame ends after the clear.
    if (ContentRenderer r = ContentRendererSlot()) r(*this, *target);
}

}  // namespace engine
