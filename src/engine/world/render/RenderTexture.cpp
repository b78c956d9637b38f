/*
 * Keeps a render target as one colour until its pixels are asked for, and from then on as an image
 * that later fills repaint. The loader builds a target from a JSON payload and throws on anything
 * out of range, where the constructor clamps. ReadPixels renders the cameras aimed at the active
 * target, or the screen when there is none, then copies a clipped rectangle into the caller's
 * image. The active target and the screen renderer are process-wide, so both must be set before
 * the read that depends on them.
 */
#include "engine/world/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

#include "engine/core/ObjectRef.h"
#include "engine/math/Mathf.h"
#include "engine/core/RectTransform.h"
#include "engine/world/render/Camera.h"

namespace engine {

namespace {
ObjectRef<RenderTexture>& Active() {
    static ObjectRef<RenderTexture> active;
    return active;
}

// Returned by reference so that the setter and the getter share one slot; it is null until a
// renderer is installed, which ReadPixels tests for.
RenderTexture::ScreenRenderer& ScreenRendererSlot() {
    static RenderTexture::ScreenRenderer renderer = nullptr;
    return renderer;
}

// The screen without a renderer: the clear colour of its highest-depth clearing camera.
void ClearScreen(Texture2D& out, const std::vector<Camera*>& camerasByDepth) {
    Color color = Color::black();
    // The list arrives sorted by ascending depth, so the last match wins. With depths 0, 1 and 5,
    // where 5 draws into a texture, the colour of the camera at 1 is used; black stays when no
    // camera qualifies.
    for (Camera* c : camerasByDepth)
        if (!c->targetTexture && (c->clearFlags == CameraClearFlags::Skybox || c->clearFlags == CameraClearFlags::SolidColor))
            color = c->backgroundColor;
    std::vector<Color32> px(static_cast<std::size_t>(out.Width()) * static_cast<std::size_t>(out.Height()), color.ToColor32());
    out.SetPixels32(px);
}

}  // namespace

// Size, depth and format survive, so the next Pixels() allocates a fresh transparent image.
// References handed out by Pixels() earlier dangle after this.
void RenderTexture::Release() {
    _created = false;
    _contents = Color::clear();
    _pixels.reset();
}

void RenderTexture::Fill(Color c) {
    _contents = c;
    _created = true;
    // Without an image the recorded colour is enough: Pixels() paints it when it allocates.
    if (!_pixels) return;
    std::vector<Color32> px(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), c.ToColor32());
    _pixels->SetPixels32(px);
}

Texture2D& RenderTexture::Pixels() {
    if (!_pixels) {
        _pixels = std::make_unique<Texture2D>(_width, _height);
        // Must follow the allocation, because Fill returns early while there is no image. It also
        // marks the texture created, so merely reading a target creates it.
        Fill(_contents);
    }
    return *_pixels;
}

void RenderTexture::SetScreenRenderer(ScreenRenderer renderer) { ScreenRendererSlot() = renderer; }
RenderTexture::ScreenRenderer RenderTexture::GetScreenRenderer() { return ScreenRendererSlot(); }

// Out-of-range sizes are corrected without an error: a width of 0 or -5 becomes 1. The depth is
// stored as given.
RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : _width(std::clamp(width, 1, kMaxDimension)),
      _height(std::clamp(height, 1, kMaxDimension)),
      _depth(depth),
      _format(format) {}

AssetPtr RenderTexture::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    // Rejecting unknown members turns a misspelt optional "depth" into an error instead of a
    // silent 0.
    for (const auto& [key, value] : j.items())
        if (key != "width" && key != "height" && key != "depth")
            throw std::runtime_error(fmt::format("unknown member '{}' (a render texture has width, height and depth)", key));
    auto size = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end()) throw std::runtime_error(fmt::format("'{}' is missing", key));
        // The range is tested as long long before narrowing: 4294967808 would otherwise wrap to
        // 512 as an int and pass. A value written as 512.0 is not an integer to the JSON library
        // and is refused.
        if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > kMaxDimension)
            throw std::runtime_error(fmt::format("'{}' must be a whole number of pixels from 1 to {}", key, kMaxDimension));
        return it->get<int>();
    };
    const int width = size("width"), height = size("height");
    int depth = 0;
    if (auto it = j.find("depth"); it != j.end()) {
        // A non-integer becomes -1, so the one range test below rejects it too. That test also
        // comes before the cast, which would turn 4294967312 into 16.
        const long long bits = it->is_number_integer() ? it->get<long long>() : -1;
        if (bits < 0 || bits > 32 || !IsValidDepth(static_cast<int>(bits)))
            throw std::runtime_error("'depth' must be 0, 16, 24 or 32 (bits of the depth buffer)");
        depth = static_cast<int>(bits);
    }
    auto rt = Create(width, height, depth);
    rt->name = context.AssetName();
    return rt;
}

RenderTexture* RenderTexture::GetActive() { return Active().Get(); }

void RenderTexture::SetActive(RenderTexture* target) { Active().Reset(target); }

void RenderTexture::ReadPixels(Texture2D& into, Rect source, int destX, int destY) {
    RenderTexture* rt = GetActive();
    std::vector<Camera*> cameras = Camera::AllCameras();
    // Both paths need this order: cameras render lowest depth first, and ClearScreen takes the
    // last match. The stable sort keeps cameras of equal depth in their listed order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Declared outside the branches because src may point at it until the copy ends.
    Texture2D screen(0, 0);
    const Texture2D* src = nullptr;
    if (rt) {
        for (Camera* c : cameras)
            if (c->targetTexture.get() == rt) c->Render();
        // Taken after the cameras have rendered; if nothing has allocated the image yet, this does
        // so with the last clear colour.
        src = &rt->Pixels();
    } else {
        const Vector2 size = RectTransform::GetScreenSize();
        screen.Reinitialize(static_cast<int>(size.x), static_cast<int>(size.y), TextureFormat::RGBA32);
        if (ScreenRenderer r = ScreenRendererSlot()) r(screen);
        else ClearScreen(screen, cameras);
        src = &screen;
    }
    const int srcW = src->Width(), srcH = src->Height();
    const bool opaque = into.Format() == TextureFormat::RGB24;
    // Source rectangle in whole pixels (a script's rect may lie far outside the int range),
    // clipped to the source image; destinations are worked out wide, and the writes outside
    // the image are ignored.
    const std::int64_t sx0 = Mathf::FloorToInt(source.xMin()), sy0 = Mathf::FloorToInt(source.yMin());
    // The upper edges are exclusive: a rectangle from x 1.5 to 3.5 floors to 1 and 3 and copies
    // columns 1 and 2.
    const std::int64_t sx1 = Mathf::FloorToInt(source.xMax()), sy1 = Mathf::FloorToInt(source.yMax());
    for (std::int64_t sy = std::max<std::int64_t>(sy0, 0); sy < std::min<std::int64_t>(sy1, srcH); ++sy) {
        const std::int64_t y = destY + (sy - sy0);
        if (y < 0 || y >= into.Height()) continue;
        for (std::int64_t sx = std::max<std::int64_t>(sx0, 0); sx < std::min<std::int64_t>(sx1, srcW); ++sx) {
            // Offsets count from the unclipped edge, so clipping never shifts the image. With sx0
            // = -2, sx1 = 3 and destX = 10, source columns 0 to 2 land at 12 to 14, and 10 and 11
            // keep their old pixels.
            const std::int64_t x = destX + (sx - sx0);
            if (x < 0 || x >= into.Width()) continue;
            Color32 px = src->GetPixel32(static_cast<int>(sx), static_cast<int>(sy));
            // An RGB24 destination has no alpha channel, so the source's transparency is replaced
            // by full opacity before the write.
            if (opaque) px.a = 255;
            into.SetPixel32(static_cast<int>(x), static_cast<int>(y), px);
        }
    }
}

}  // namespace engine
