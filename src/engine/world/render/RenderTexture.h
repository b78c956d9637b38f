#pragma once
// RenderTexture: a texture cameras render into. Nothing is drawn headless, so its contents are
// one colour: clear (0, 0, 0, 0) when made, then whatever the last camera that rendered into
// it cleared it to (Camera::Render). ReadPixels copies from the active render texture (or the
// screen when none is active) into a Texture2D, so a capture yields a real image of that
// colour.
//
// The active render target is process-wide; it is held as a handle, so a destroyed or freed
// texture reads as no target (the screen).
// Ownership: shared_ptr, like other assets. Threading: main thread only.
#include <memory>

#include "engine/asset/Asset.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, ARGBHalf = 2, RGB565 = 4, Default = 7 };

class RenderTexture : public Asset {
public:
    static constexpr int kMaxDimension = Texture2D::kMaxDimension;

    // Sizes are clamped to [1, kMaxDimension]; depth is the depth buffer's bits (0, 16, 24, 32).
    RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::Default);
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depth = 0,
                                                 RenderTextureFormat format = RenderTextureFormat::Default) {
        return std::make_shared<RenderTexture>(width, height, depth, format);
    }
    const char* TypeName() const override { return "RenderTexture"; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    int Depth() const { return _depth; }
    RenderTextureFormat Format() const { return _format; }

    // Creating is implicit headless; the flag is kept for callers that check it.
    bool Create() { _created = true; return true; }
    void Release() { _created = false; _contents = Color::clear(); }
    bool IsCreated() const { return _created; }

    // The colour every pixel holds.
    Color Contents() const { return _contents; }
    // Fills the texture (a camera's clear). Also marks it created.
    void Fill(Color c) { _contents = c; _created = true; }

    static RenderTexture* GetActive();
    static void SetActive(RenderTexture* target);

    // Copies `source` (pixels of the active target; x, y from its lower-left corner) into
    // `into` at (destX, destY). Parts of either rectangle outside its image are skipped.
    // Enabled cameras rendering into the active target render first (lowest depth first), so
    // the copy shows their latest clear. Reading the screen gives the clear colour of the
    // screen's highest-depth camera, or opaque black without one.
    static void ReadPixels(Texture2D& into, Rect source, int destX, int destY);

private:
    int _width;
    int _height;
    int _depth;
    RenderTextureFormat _format;
    bool _created = false;
    Color _contents = Color::clear();
};

}  // namespace engine
