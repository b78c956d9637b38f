/*
 * Offers scripts two static ways to take a screenshot: one is given a path, the other hands the
 * capture back as a texture.
 */
#include "engine/ui/render/ScreenCapture.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void ScreenCapture(lua_State* L) {
    using S = engine::ScreenCapture;
    script::ClassBuilder<StaticClass<S>>(L, "ScreenCapture")
        .Static("CaptureScreenshot", [](std::string path) { return S::CaptureScreenshot(path); })
        .Static("CaptureScreenshotAsTexture", [] { return S::CaptureScreenshotAsTexture(); });
}

}  // namespace host::bind
