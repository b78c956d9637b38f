/*
 * Turns a sprite into canvas geometry, layout sizes and a per-pixel hit test. Setters store a
 * value and mark the graphic dirty; OnPopulateMesh later picks a generator from the type and the
 * sprite's data, falling back to a single quad. The generators map positions in the rect to
 * texture coordinates from OuterUV, and PixelsPerUnit converts sprite pixels to canvas units for
 * borders, tiles and preferred sizes. The raycast test uses the same aspect-corrected rect as the
 * simple and filled meshes.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// Normalises the sprite's pixel rect by the texture size: x 32 and width 64 in a texture 128 wide
// give 0.25 and 0.5. A missing or empty texture yields the full unit rect, which also avoids
// dividing by zero.
Rect OuterUV(const Sprite* s) {
    if (!s || !s->Texture() || s->Texture()->Width() == 0 || s->Texture()->Height() == 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(s->Texture()->Width()), h = static_cast<float>(s->Texture()->Height());
    const Rect& r = s->GetRect();
    return {r.x / w, r.y / h, r.width / w, r.height / h};
}

Vector2 Lerp2(const Rect& r, Vector2 n) { return {r.x + r.width * n.x, r.y + r.height * n.y}; }

}  // namespace

// Everything is marked dirty, not just the vertices, because the texture and the preferred size
// also come from the sprite. The comparison is by pointer, so edits inside the same Sprite object
// go unnoticed here.
void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite) return;
    sprite = std::move(s);
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == overrideSprite) return;
    overrideSprite = std::move(s);
    SetAllDirty();
}

void Image::SetType(Type t) {
    if (t == type) return;
    type = t;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool p) {
    if (p == preserveAspect) return;
    preserveAspect = p;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    if (m == fillMethod) return;
    fillMethod = m;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    // Clamping comes before the comparison, so passing 1.5 to an image already at 1 causes no
    // rebuild.
    amount = Mathf::Clamp01(amount);
    if (amount == fillAmount) return;
    fillAmount = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool c) {
    if (c == fillClockwise) return;
    fillClockwise = c;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin) return;
    fillOrigin = origin;
    SetVerticesDirty();
}

// Sprite pixels per canvas unit: a sprite at 200 on a canvas with reference 100 gives 2, so 64
// pixels become 32 units. Without a sprite or canvas, 100 stands in for its value, and a sprite
// value of zero or less gives 1.
float Image::PixelsPerUnit() const {
    float spritePpu = 100;
    if (const auto& s = GetActiveSprite()) spritePpu = s->PixelsPerUnit();
    float reference = 100;
    if (Canvas* c = GetCanvas()) reference = c->referencePixelsPerUnit;
    return spritePpu > 0 ? spritePpu / reference : 1.0f;
}

float Image::PreferredWidth() const {
    const auto& s = GetActiveSprite();
    return s ? s->GetRect().width / PixelsPerUnit() : 0;
}

float Image::PreferredHeight() const {
    const auto& s = GetActiveSprite();
    return s ? s->GetRect().height / PixelsPerUnit() : 0;
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !GetActiveSprite()) return;
    // With both anchors at one point the parent's size no longer contributes, so sizeDelta is the
    // rect's actual size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = Vector2(PreferredWidth(), PreferredHeight());
    SetAllDirty();
}

std::shared_ptr<Texture2D> Image::GetMainTexture() const {
    if (const auto& s = GetActiveSprite(); s && s->Texture()) return s->Texture();
    return Graphic::GetMainTexture();
}

// Shrinks the side that is too long for the sprite's aspect and divides the spare room by the
// pivot. A square sprite in a 200 by 100 rect gets width 100, and with pivot 0.5 moves right by
// 50. Zero heights return early because both ratios divide by them.
Rect Image::_DrawingRect() const {
    Rect r = GetPixelAdjustedRect();
    const auto& s = GetActiveSprite();
    if (!preserveAspect || !s || s->GetRect().height <= 0 || r.height == 0) return r;
    const float spriteRatio = s->GetRect().width / s->GetRect().height;
    const float rectRatio = r.width / r.height;
    RectTransform* rt = GetRectTransform();
    Vector2 pivot = rt ? rt->pivot : Vector2(0.5f, 0.5f);
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = _DrawingRect();
    const Rect uv = OuterUV(GetActiveSprite().get());
    if (type == Type::Filled) {
        _GenerateFilled(vh, r, uv);
        return;
    }
    const auto& s = GetActiveSprite();
    // Sliced and tiled meshes take the full rect instead of r, so preserveAspect does not affect
    // them. A sliced image without borders falls through to the quad below.
    if (type == Type::Sliced && s && s->HasBorder()) {
        _GenerateSliced(vh, GetPixelAdjustedRect(), uv);
        return;
    }
    if (type == Type::Tiled && s && s->GetRect().width > 0 && s->GetRect().height > 0) {
        _GenerateTiled(vh, GetPixelAdjustedRect(), uv);
        return;
    }
    const Color32 c = GetColor().ToColor32();
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0), c, Vector2(uv.xMin(), uv.yMin()));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0), c, Vector2(uv.xMin(), uv.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0), c, Vector2(uv.xMax(), uv.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0), c, Vector2(uv.xMax(), uv.yMin()));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Image::_GenerateFilled(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    if (fillAmount <= 0.001f) return;
    const Color32 c = GetColor().ToColor32();
    auto vert = [&](Vector2 n) {
        Vector2 p = Lerp2(r, n), t = Lerp2(uv, n);
        vh.AddVert(Vector3(p.x, p.y, 0), c, t);
    };
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        float x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        // The references let one branch cut either axis: amount 0.3 keeps 0 to 0.3, or 0.7 to 1
        // when the origin is 1. Since vert uses the same fraction for position and texture, the
        // sprite is cut, not squeezed.
        float& lo = fillMethod == FillMethod::Horizontal ? x0 : y0;
        float& hi = fillMethod == FillMethod::Horizontal ? x1 : y1;
        if (fillOrigin == 1) lo = 1 - fillAmount;
        else hi = fillAmount;
        vert({x0, y0});
        vert({x0, y1});
        vert({x1, y1});
        vert({x1, y0});
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(2, 3, 0);
        return;
    }
    // A fan from the centre; the boundary is straight between corners, so the sweep's end
    // points and the corners inside it give the exact outline.
    const float sweep = 360.0f * fillAmount;
    // Angles must stay ascending, as neighbours form triangles: amount 0.5 sweeps 180 degrees and
    // gives 0, 45, 135 and 180.
    std::vector<float> angles{0.0f};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
        if (corner < sweep) angles.push_back(corner);
    angles.push_back(sweep);
    const float dir = fillClockwise ? 1.0f : -1.0f;
    vert({0.5f, 0.5f});
    for (float a : angles) {
        float rad = a * Mathf::Deg2Rad;
        float dx = dir * std::sin(rad), dy = std::cos(rad);
        // Stretches the direction until its larger component is 0.5, which puts the point on the
        // unit square's edge; 45 degrees lands exactly on the corner (1, 1).
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        vert({0.5f + dx * t, 0.5f + dy * t});
    }
    // Vertex 0 is the centre, which holds because OnPopulateMesh cleared the helper first. Four
    // rim points make three triangles.
    for (int i = 1; i + 1 < vh.currentVertCount(); ++i) vh.AddTriangle(0, i, i + 1);
}

namespace {

void AddQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 t0, Vector2 t1, Color32 c) {
    // Indices start at the current vertex count, so quads can be appended one after another.
    const int k = vh.currentVertCount();
    vh.AddVert(Vector3(p0.x, p0.y, 0), c, Vector2(t0.x, t0.y));
    vh.AddVert(Vector3(p0.x, p1.y, 0), c, Vector2(t0.x, t1.y));
    vh.AddVert(Vector3(p1.x, p1.y, 0), c, Vector2(t1.x, t1.y));
    vh.AddVert(Vector3(p1.x, p0.y, 0), c, Vector2(t1.x, t0.y));
    vh.AddTriangle(k, k + 1, k + 2);
    vh.AddTriangle(k + 2, k + 3, k);
}

}  // namespace

void Image::_GenerateSliced(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    const auto& s = GetActiveSprite();
    const Vector4 border = s->Border();
    const Rect& sr = s->GetRect();
    const float ppu = PixelsPerUnit();
    // Border sizes in the rect's units, shrunk in proportion when they do not fit.
    float left = border.x / ppu, bottom = border.y / ppu, right = border.z / ppu, top = border.w / ppu;
    // Borders of 30 and 10 in a rect 20 wide are scaled by 0.5 to 15 and 5, so the inner edges
    // meet instead of crossing.
    if (left + right > r.width && left + right > 0) {
        const float k = r.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        const float k = r.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    // Texture cuts use the original pixel borders, not the shrunk ones, so a shrunk border still
    // shows its whole artwork.
    const float us[4] = {uv.xMin(), uv.xMin() + uv.width * border.x / sr.width, uv.xMax() - uv.width * border.z / sr.width, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + uv.height * border.y / sr.height, uv.yMax() - uv.height * border.w / sr.height, uv.yMax()};
    const Color32 c = GetColor().ToColor32();
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter && x == 1 && y == 1) continue;
            // Skips cells without area, such as those of a side with no border.
            if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
            AddQuad(vh, {xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
        }
}

void Image::_GenerateTiled(VertexHelper& vh, const Rect& r, const Rect& uv) const {
    const Rect& sr = GetActiveSprite()->GetRect();
    const float ppu = PixelsPerUnit();
    float tileW = sr.width / ppu, tileH = sr.height / ppu;
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes.
    if (!(tileW > 0) || !(tileH > 0) || !(r.width > 0) || !(r.height > 0)) return;
    constexpr double kMaxTiles = 4096;
    const double tiles = std::ceil(r.width / tileW) * std::ceil(r.height / tileH);
    if (!std::isfinite(tiles)) return;
    if (tiles > kMaxTiles) {
        // Both sides grow by the square root of the excess, with a small margin: 128 by 128 tiles
        // give a factor of 2.02, leaving 64 by 64.
        const auto grow = static_cast<float>(std::sqrt(tiles / kMaxTiles)) * 1.01f;
        tileW *= grow;
        tileH *= grow;
    }
    const Color32 c = GetColor().ToColor32();
    const int nx = static_cast<int>(std::ceil(r.width / tileW)), ny = static_cast<int>(std::ceil(r.height / tileH));
    for (int j = 0; j < ny; ++j) {
        const float y = r.yMin() + tileH * static_cast<float>(j), y1 = std::min(y + tileH, r.yMax());
        // A tile cut by the rect's edge takes the same fraction of the texture, so half a tile
        // shows half the sprite at unchanged scale.
        const float v1 = uv.yMin() + uv.height * (y1 - y) / tileH;
        for (int i = 0; i < nx; ++i) {
            const float x = r.xMin() + tileW * static_cast<float>(i), x1 = std::min(x + tileW, r.xMax());
            const float u1 = uv.xMin() + uv.width * (x1 - x) / tileW;
            AddQuad(vh, {x, y}, {x1, y1}, {uv.xMin(), uv.yMin()}, {u1, v1}, c);
        }
    }
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    const auto& s = GetActiveSprite();
    if (!s || !s->Texture()) return true;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetRectTransform(), screenPoint, local)) return false;
    const Rect r = _DrawingRect();
    if (r.width == 0 || r.height == 0) return false;
    Vector2 n = r.PointToNormalized(local);
    const Rect& sr = s->GetRect();
    int px = static_cast<int>(std::floor(sr.x + n.x * sr.width));
    int py = static_cast<int>(std::floor(sr.y + n.y * sr.height));
    // Alpha is brought to the 0 to 1 range of the threshold: at 0.5, a pixel alpha of 128 passes
    // and 127 does not.
    return s->Texture()->GetPixel32(px, py).a / 255.0f >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
