#pragma once
// Camera: a view into the world: projection, viewport, clear settings and target. Headless it
// draws no 3D content (Render clears its target and lets the UI renderer draw the canvases it
// shows); it keeps the state, and does the projection maths scripts and UI code use
// (world <-> screen <-> viewport, rays through screen points).
//
// Spaces: screen points are pixels from the lower-left corner of the camera's pixel rect
// (the viewport `rect` of the target texture, or of the Screen when there is none), with z the
// distance in world units in front of the camera. Viewport points run 0..1 over that rect.
// The camera looks along its transform's forward (+Z); scale is ignored.
//
// The main camera is the first enabled camera (in creation order) on an active object whose
// object is named "MainCamera" or that has `mainCamera` set. Null when there is none.
// Ownership: a component; the target texture is shared. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/world/render/RenderTexture.h"

namespace engine {

// The numbers are part of the script-visible contract.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    float fieldOfView = 60;         // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;     // half the visible height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;                // draw order; higher draws later
    int cullingMask = -1;           // layers drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0};
    std::shared_ptr<RenderTexture> targetTexture;
    Rect rect{0, 0, 1, 1};          // normalized viewport
    bool mainCamera = false;        // counts as the main camera's tag

    Camera();
    ~Camera() override;
    const char* TypeName() const override { return "Camera"; }

    static Camera* GetMain();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> AllCameras();

    // Width / height of the pixel rect unless SetAspect fixed it.
    float GetAspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0; }
    // The viewport rect in pixels of the target (never below 1x1).
    Rect GetPixelRect() const;
    int GetPixelWidth() const;
    int GetPixelHeight() const;
    // True when drawing this layer (0..31) is in the culling mask.
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1) != 0; }

    Matrix4x4 GetWorldToCameraMatrix() const;   // view space looks down -Z
    Matrix4x4 GetCameraToWorldMatrix() const { return GetWorldToCameraMatrix().Inverse(); }
    Matrix4x4 GetProjectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Rays from the near plane through the point, along the view.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    // Draws one frame into the target texture: clears it to the background colour (Skybox and
    // SolidColor; headless there is no sky; Depth and Nothing leave it as it is), then the
    // content renderer draws what this camera shows. No target: nothing happens.
    void Render();

    // What draws a camera's content after its clear (the UI renderer installs it: the canvases
    // the camera renders). 3D content is not drawn.
    using ContentRenderer = void (*)(Camera& camera, RenderTexture& target);
    static void SetContentRenderer(ContentRenderer renderer);

private:
    // World points at the near and far plane under a viewport point.
    void _Unproject(Vector2 viewport, Vector3& nearPoint, Vector3& farPoint) const;
    float _aspect = 0;  // 0: from the pixel rect
};

}  // namespace engine
