#pragma once
// Rasteriser: fills triangles of UI meshes into an RGBA8 image.
//
// Coverage: a pixel is drawn when its centre lies inside the triangle; pixel centres exactly
// on an edge belong to the triangle the edge is a left or top edge of, so the two triangles
// of a quad never both draw the diagonal (a translucent quad blends once per pixel). Either
// winding is accepted.
// Colour: the vertex colours (8 bit, interpolated across the triangle) times the texture's
// bilinear sample (clamped to its edges; texture coordinates (0, 0) at the lower-left corner)
// times the draw's tint. Blending is straight (not premultiplied) alpha "over":
// rgb = src.rgb * a + dst.rgb * (1 - a), alpha = a + dst.alpha * (1 - a), so an opaque
// target stays opaque and a clear one receives the drawn alpha.
// Clipping: every draw is limited to a pixel rectangle (the image, cut by the mask rect).
//
// Threading: one rasteriser per target; no shared state.
#include <cstdint>
#include <span>

#include "engine/asset/Texture2D.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

namespace engine {

// Pixels [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
};

struct RasterVertex {
    Vector2 position;  // in target pixels, y up
    Color32 color;
    Vector2 uv;
};

class Rasteriser {
public:
    explicit Rasteriser(Texture2D& target);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The texture sampled by the next draws; null samples opaque white (no texture reads).
    void SetTexture(const Texture2D* texture);
    // Multiplies every drawn colour (the graphic's renderer tint and group alpha).
    void SetTint(Color32 tint) { _tint = tint; }
    // Draws only inside this rectangle (cut to the image).
    void SetClip(const PixelRect& clip);
    void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    // Fills the whole image with one colour (no blending).
    void Clear(Color32 color);

private:
    Color32 _Sample(float u, float v) const;

    std::span<Color32> _pixels;
    int _width, _height;
    PixelRect _clip;
    const Texture2D* _texture = nullptr;
    const Color32* _texels = nullptr;
    int _texW = 0, _texH = 0;
    Color32 _tint{255, 255, 255, 255};
};

}  // namespace engine
