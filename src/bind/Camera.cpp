#include "engine/world/render/Camera.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Camera(lua_State* L) {
    using C = engine::Camera;
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    script::ClassBuilder<C, engine::Component>(L, "Camera")
        .Property("fieldOfView", &C::fieldOfView, &C::fieldOfView)
        .Property("orthographic", &C::orthographic, &C::orthographic)
        .Property("orthographicSize", &C::orthographicSize, &C::orthographicSize)
        .Property("nearClipPlane", &C::nearClipPlane, &C::nearClipPlane)
        .Property("farClipPlane", &C::farClipPlane, &C::farClipPlane)
        .Property("depth", &C::depth, &C::depth)
        .Property("cullingMask", &C::cullingMask, &C::cullingMask)
        .Property("backgroundColor", &C::backgroundColor, &C::backgroundColor)
        .Property("rect", &C::rect, &C::rect)
        .Property("targetTexture", [](const C& c) { return c.targetTexture.get(); },
                  [](C& c, engine::RenderTexture* t) {
                      auto shared = engine::RenderTexture::SharedFrom(t);
                      if (t && !shared) throw std::runtime_error("this RenderTexture cannot be kept by a camera");
                      c.targetTexture = std::move(shared);
                  })
        .Property("clearFlags", [](const C& c) { return static_cast<int>(c.clearFlags); }, [](C& c, int f) {
            if (f < 1 || f > 4) throw std::invalid_argument("not a CameraClearFlags value");
            c.clearFlags = static_cast<engine::CameraClearFlags>(f);
        })
        .Property("aspect", &C::GetAspect, &C::SetAspect)
        .ReadOnly("pixelWidth", &C::GetPixelWidth)
        .ReadOnly("pixelHeight", &C::GetPixelHeight)
        .ReadOnly("pixelRect", &C::GetPixelRect)
        .ReadOnly("worldToCameraMatrix", &C::GetWorldToCameraMatrix)
        .ReadOnly("cameraToWorldMatrix", &C::GetCameraToWorldMatrix)
        .ReadOnly("projectionMatrix", &C::GetProjectionMatrix)
        .Method("DrawsLayer", &C::DrawsLayer)
        .Method("WorldToScreenPoint", &C::WorldToScreenPoint)
        .Method("WorldToViewportPoint", &C::WorldToViewportPoint)
        .Method("ScreenToWorldPoint", &C::ScreenToWorldPoint)
        .Method("ViewportToWorldPoint", &C::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &C::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &C::ViewportToScreenPoint)
        .Method("ScreenPointToRay", &C::ScreenPointToRay)
        .Method("ViewportPointToRay", &C::ViewportPointToRay)
        .Method("Render", &C::Render)
        .StaticReadOnly("main", [] { return C::GetMain(); })
        .Static("GetAllCameras", [] { return C::AllCameras(); })
        .StaticReadOnly("allCamerasCount", [] { return static_cast<int>(C::AllCameras().size()); });
    Addable<engine::Camera>();
}

}  // namespace host::bind
