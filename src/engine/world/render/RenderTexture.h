#pragma once
// RenderTexture: a texture cameras render into. A camera's render clears it to its background
// colour, then the UI renderer (once installed, see Camera::SetContentRenderer) draws the
// canvases that camera shows into its pixels; 3D renderers draw nothing. The pixels are
// allocated at the first draw or read (Pixels()), so a target nothing draws into nor reads
// costs one colour: clear (0, 0, 0, 0) when made, then the last clear (Contents()).
// ReadPixels copies from the active render texture (or the screen when none is active) into a
// Texture2D.
//
// The active render target is process-wide; it is held as a handle, so a destroyed or freed
// texture reads as no target (the screen).
//
// Bundles carry render textures as the asset type "rendertexture": a JSON object
// {"width": 512, "height": 512, "depth": 24} (depth, the depth buffer's bits, 0 when left out).
// RegisterWorldTypes registers the loader; a camera in a template names one as its
// "targetTexture".
// Ownership: shared_ptr, like other assets; every one is made by make_shared (Create, the
// loader), so code holding a plain pointer can share it (SharedFrom). Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Texture.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

class AssetLoadContext;

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, Default = 7 };

class RenderTexture : public Texture, public std::enable_shared_from_this<RenderTexture> {
public:
    static constexpr int kMaxDimension = Texture2D::kMaxDimension;
    static constexpr const char* kAssetType = "rendertexture";

    // Sizes are clamped to [1, kMaxDimension]; depth is the depth buffer's bits (0, 16, 24, 32).
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 0,
                                                 RenderTextureFormat format = RenderTextureFormat::Default) {
        return std::make_shared<RenderTexture>(width, height, depth, format);
    }
    const char* TypeName() const override { return "RenderTexture"; }
    // The asset loader of "rendertexture": width and height 1..kMaxDimension, depth 0, 16, 24
    // or 32; anything else throws std::runtime_error naming the member.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);
    // Whether `bits` is a depth buffer size a render texture can have.
    static bool IsValidDepth(int bits) { return bits == 0 || bits == 16 || bits == 24 || bits == 32; }
    // The owning pointer of a render texture; null for null and for one not owned by a
    // shared_ptr.
    static std::shared_ptr<RenderTexture> SharedFrom(RenderTexture* rt) { return rt ? rt->weak_from_this().lock() : nullptr; }

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    int Depth() const { return _depth; }
    RenderTextureFormat Format() const { return _format; }

    // Creating is implicit headless; the flag is kept for callers that check it.
    bool Create() { _created = true; return true; }
    void Release();
    bool IsCreated() const { return _created; }

    // The colour of the last clear (what every pixel holds unless something drew into it).
    Color Contents() const { return _contents; }
    // Fills the texture (a camera's clear). Also marks it created.
    void Fill(Color c);
    // The pixels, made on first use and filled with Contents(). RGBA, bottom row first.
    Texture2D& Pixels();
    bool HasPixels() const { return _pixels != nullptr; }

    // Renders the screen (width x height of Screen) into `out`; installed by the UI renderer.
    // Without one, the screen reads as the clear colour of its highest-depth camera.
    using ScreenRenderer = void (*)(Texture2D& out);
    static void SetScreenRenderer(ScreenRenderer renderer);
    static ScreenRenderer GetScreenRenderer();

    static RenderTexture* GetActive();
    static void SetActive(RenderTexture* target);

    // Copies `source` (pixels of the active target; x, y from its lower-left corner) into
    // `into` at (destX, destY). Parts of either rectangle outside its image are skipped.
    // Enabled cameras rendering into the active target render first (lowest depth first), so
    // the copy shows what they draw now. Reading the screen renders it (see SetScreenRenderer).
    static void ReadPixels(Texture2D& into, Rect source, int destX, int destY);

private:
    int _width;
    int _height;
    int _depth;
    RenderTextureFormat _format;
    bool _created = false;
    Color _contents = Color::clear();
    std::unique_ptr<Texture2D> _pixels;
};

}  // namespace engine
