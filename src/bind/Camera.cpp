/*
 * Exposes the camera to Lua: its settings, its matrices, the conversions between world, screen and
 * viewport space, and the statics that find cameras. The flag names are registered first, and
 * clearFlags then travels as a plain integer in both directions. The setters for targetTexture and
 * clearFlags check before they assign, so a refused value leaves the old one in place.
 */
#include "engine/world/render/Camera.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Camera(lua_State* L) {
    using C = engine::Camera;
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    // The serialized fields come from Camera's reflection table; these three take checks or a
    // value class of their own here.
    script::ClassBuilder<C, engine::Component>(L, "Camera")
        .Property("rect", &C::rect, &C::rect)
        .Property("targetTexture", [](const C& c) { return c.targetTexture.get(); },
                  [](C& c, engine::RenderTexture* t) {
                      // The camera keeps a shared pointer but the script hands over a raw one, so
                      // the shared owner has to be recovered from t first.
                      auto shared = engine::RenderTexture::SharedFrom(t);
                      // Only a non-null texture without a shared owner is refused; a null t goes
                      // on to the assignment.
                      if (t && !shared) throw std::runtime_error("this RenderTexture cannot be kept by a camera");
                      c.targetTexture = std::move(shared);
                  })
        .Property("clearFlags", [](const C& c) { return static_cast<int>(c.clearFlags); }, [](C& c, int f) {
            // The limits match the CameraClearFlags table above: 1 to 4 pass, while 0 or 5 throws
            // before the cast. A new flag needs both places changed.
            if (f < 1 || f > 4) throw std::invalid_argument("not a CameraClearFlags value");
            c.clearFlags = static_cast<engine::CameraClearFlags>(f);
        })
        .SerializedFields()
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
