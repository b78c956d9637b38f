#include "engine/world/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ObjectRef.h"
#include "engine/platform/Screen.h"
#include "engine/world/render/Camera.h"

namespace engine {

namespace {
ObjectRef<RenderTexture>& Active() {
    static ObjectRef<RenderTexture> active;
    return active;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _width(std::clamp(width, 1, kMaxDimension)),
      _height(std::clamp(height, 1, kMaxDimension)),
      _depth(depth),
      _format(format) {}

RenderTexture* RenderTexture::GetActive() { return Active().Get(); }

void RenderTexture::SetActive(RenderTexture* target) { Active().Reset(target); }

void RenderTexture::ReadPixels(Texture2D& into, Rect source, int destX, int destY) {
    RenderTexture* rt = GetActive();
    std::vector<Camera*> cameras = Camera::AllCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Color color = Color::black();
    int srcW = 0, srcH = 0;
    if (rt) {
        for (Camera* c : cameras)
            if (c->targetTexture.get() == rt) c->Render();
        color = rt->Contents();
        srcW = rt->Width();
        srcH = rt->Height();
    } else {
        for (Camera* c : cameras)
            if (!c->targetTexture && (c->clearFlags == CameraClearFlags::Skybox ||
                                      c->clearFlags == CameraClearFlags::SolidColor))
                color = c->backgroundColor;
        srcW = Screen::width();
        srcH = Screen::height();
    }
    if (into.Format() == TextureFormat::RGB24) color.a = 1;
    Color32 px = color.ToColor32();
    // Source rectangle in whole pixels, clipped to the source image.
    int sx0 = static_cast<int>(std::floor(source.xMin())), sy0 = static_cast<int>(std::floor(source.yMin()));
    int sx1 = static_cast<int>(std::floor(source.xMax())), sy1 = static_cast<int>(std::floor(source.yMax()));
    for (int sy = std::max(sy0, 0); sy < std::min(sy1, srcH); ++sy)
        for (int sx = std::max(sx0, 0); sx < std::min(sx1, srcW); ++sx)
            into.SetPixel32(destX + (sx - sx0), destY + (sy - sy0), px);  // ignores writes outside
}

}  // namespace engine
