/*
 * Turns a triangle into horizontal runs of pixels and blends each run into the target image. The
 * texture, tint and clip set beforehand stay in force for the draws that follow until they are
 * replaced. DrawTriangle first brings the corners into counter-clockwise order, then builds edge
 * functions for coverage and planes for colour and texture coordinates. For each row the edges
 * narrow the clip's x range to a span. The span is then shaded by a fixed-point loop for evenly
 * coloured textured triangles, or by a float loop for the rest.
 */
#include "engine/ui/render/Rasteriser.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// a * b / 255, rounded, for 8-bit channels.
inline std::uint32_t Mul8(std::uint32_t a, std::uint32_t b) {
    // Divides by 255 without a division, and exactly at the top: 255 * 255 + 128 = 65153, plus
    // 65153 >> 8 = 254 gives 65407, and >> 8 gives 255. White times white therefore stays white.
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline void BlendOver(Color32& dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = Color32{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
        return;
    }
    const std::uint32_t ia = 255 - a;
    // The two weights a and ia add up to 255, and Mul8(255, a) is exactly a, so the sum cannot
    // pass 255 and the cast cannot wrap. Black at alpha 128 over white gives 0 + 127 = 127.
    dst.r = static_cast<std::uint8_t>(Mul8(r, a) + Mul8(dst.r, ia));
    dst.g = static_cast<std::uint8_t>(Mul8(g, a) + Mul8(dst.g, ia));
    dst.b = static_cast<std::uint8_t>(Mul8(b, a) + Mul8(dst.b, ia));
    dst.a = static_cast<std::uint8_t>(a + Mul8(dst.a, ia));
}

// One edge as A*x + B*y + C >= 0 inside, with whether centres on it are drawn.
struct Edge {
    float a, b, c;
    bool inclusive;
};

// The value is the cross product of the edge with the vector from p0 to the point, positive on the
// left. For (0, 0) to (4, 0) it is 4 * y, so a centre at y = 0.5 gives 2 and is inside. Two
// triangles sharing an edge run it in opposite directions, and just one direction is inclusive.
Edge MakeEdge(Vector2 p0, Vector2 p1) {
    const float ex = p1.x - p0.x, ey = p1.y - p0.y;
    // Counter-clockwise (y up): inside is left of the edge. Left edges run down, top edges
    // run left; those own the centres on them.
    return {-ey, ex, ey * p0.x - ex * p0.y, ey < 0 || (ey == 0 && ex < 0)};
}

// A plane a0 + dx * (x - x0) + dy * (y - y0) through three values.
struct Plane {
    float a0, dx, dy;
};

// Solves the two equations for the steps from p0 to p1 and p2 by Cramer's rule. invDet must come
// from the same points in the same order, or the slopes change sign.
Plane MakePlane(Vector2 p0, Vector2 p1, Vector2 p2, float a0, float a1, float a2, float invDet) {
    const float x1 = p1.x - p0.x, y1 = p1.y - p0.y, x2 = p2.x - p0.x, y2 = p2.y - p0.y;
    return {a0, ((a1 - a0) * y2 - (a2 - a0) * y1) * invDet, ((a2 - a0) * x1 - (a1 - a0) * x2) * invDet};
}

// The texel mix at texel (x0 + wx / 256, y0 + wy / 256), clamped to the texture's edges.
inline Color32 Bilinear(const Color32* texels, int w, int h, int x0, int y0, std::uint32_t wx, std::uint32_t wy) {
    // With x0 = -1 both columns clamp to 0, so the weights mix the edge texel with itself.
    const int xa = std::clamp(x0, 0, w - 1), xb = std::clamp(x0 + 1, 0, w - 1);
    const int ya = std::clamp(y0, 0, h - 1), yb = std::clamp(y0 + 1, 0, h - 1);
    const Color32* r0 = texels + static_cast<std::size_t>(ya) * static_cast<std::size_t>(w);
    const Color32* r1 = texels + static_cast<std::size_t>(yb) * static_cast<std::size_t>(w);
    const Color32 c00 = r0[xa], c10 = r0[xb], c01 = r1[xa], c11 = r1[xb];
    // The four weights add up to 65536, hence the shift by 16 with half of that added for
    // rounding. The largest sum, 255 * 65536 + 32768, fits 32 bits.
    const std::uint32_t w11 = wx * wy, w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w00 = (256 - wx) * (256 - wy);
    auto mix = [&](std::uint8_t Color32::*ch) {
        return static_cast<std::uint8_t>((c00.*ch * w00 + c10.*ch * w10 + c01.*ch * w01 + c11.*ch * w11 + 32768) >> 16);
    };
    return {mix(&Color32::r), mix(&Color32::g), mix(&Color32::b), mix(&Color32::a)};
}

}  // namespace

// Rectangles that do not meet give an inverted result, not a zeroed one: [0, 4) with [6, 9) gives
// x0 = 6, x1 = 4, which Empty() reports.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// Keeps a view of the target's pixels, not a copy, so the target must outlive the rasteriser and
// keep its size. The clip starts as the whole image.
Rasteriser::Rasteriser(Texture2D& target)
    : _pixels(target.PixelData()), _width(target.Width()), _height(target.Height()), _clip{0, 0, _width, _height} {}

// A texture with no area counts as none. The pointers are not owning: the caller keeps the texture
// alive and unchanged in size until its draws are done.
void Rasteriser::SetTexture(const Texture2D* texture) {
    _texture = texture && texture->Width() > 0 && texture->Height() > 0 ? texture : nullptr;
    _texels = _texture ? _texture->GetPixels32().data() : nullptr;
    _texW = _texture ? _texture->Width() : 0;
    _texH = _texture ? _texture->Height() : 0;
}

// Replaces the previous clip instead of narrowing it. The cut to the image is what keeps
// DrawTriangle's writes in bounds, as it has no check per pixel.
void Rasteriser::SetClip(const PixelRect& clip) { _clip = clip.Intersect({0, 0, _width, _height}); }

// Ignores the clip and the tint.
void Rasteriser::Clear(Color32 color) { std::fill(_pixels.begin(), _pixels.end(), color); }

Color32 Rasteriser::_Sample(float u, float v) const {
    // Texel centres sit at (i + 0.5) / size; outside the outer centres the edge texel holds.
    const float tx = u * static_cast<float>(_texW) - 0.5f, ty = v * static_cast<float>(_texH) - 0.5f;
    // On a texture 4 texels wide, u = 0.5 gives tx = 1.5: texel 1 with weight 128 of 256 towards
    // texel 2. Floor, unlike a plain cast, keeps the fraction positive below zero.
    const float fx0 = std::floor(tx), fy0 = std::floor(ty);
    const auto fx = static_cast<std::uint32_t>((tx - fx0) * 256.0f), fy = static_cast<std::uint32_t>((ty - fy0) * 256.0f);
    // Clamp in float first: a coordinate far outside would not fit an int.
    const int x0 = static_cast<int>(std::clamp(fx0, -1.0f, static_cast<float>(_texW)));
    const int y0 = static_cast<int>(std::clamp(fy0, -1.0f, static_cast<float>(_texH)));
    return Bilinear(_texels, _texW, _texH, x0, y0, fx, fy);
}

void Rasteriser::DrawTriangle(const RasterVertex& va, const RasterVertex& vb, const RasterVertex& vc) {
    const RasterVertex* v0 = &va;
    const RasterVertex* v1 = &vb;
    const RasterVertex* v2 = &vc;
    float det = (v1->position.x - v0->position.x) * (v2->position.y - v0->position.y) -
                (v2->position.x - v0->position.x) * (v1->position.y - v0->position.y);
    // Written as a negated comparison so that a NaN, which fails every ordering test, is rejected
    // too.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return;  // degenerate or not a number
    if (det < 0) {
        // Swapping two corners reverses the winding, and with it the sign of det; the edge tests
        // below need the inside on the left.
        std::swap(v1, v2);
        det = -det;
    }
    const Vector2 p0 = v0->position, p1 = v1->position, p2 = v2->position;
    const float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    const float minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    if (_clip.Empty() || maxX < static_cast<float>(_clip.x0) || minX > static_cast<float>(_clip.x1) ||
        maxY < static_cast<float>(_clip.y0) || minY > static_cast<float>(_clip.y1))
        return;
    // The limits are cut to the clip before the casts, so huge coordinates still fit an int. The
    // row range may be slightly generous, as rows without a covered centre drop out at the span
    // test: heights 1.2 to 3.4 visit rows 1 to 4, and row 4 draws nothing.
    const int y0 = static_cast<int>(std::floor(std::max(minY, static_cast<float>(_clip.y0))));
    const int y1 = std::min(_clip.y1, static_cast<int>(std::ceil(std::min(maxY, static_cast<float>(_clip.y1)))) + 1);
    const Edge edges[3] = {MakeEdge(p0, p1), MakeEdge(p1, p2), MakeEdge(p2, p0)};

    const float invDet = 1.0f / det;
    const Color32 c0 = v0->color, c1 = v1->color, c2 = v2->color;
    const bool flat = c0 == c1 && c1 == c2;
    Plane pr{}, pg{}, pb{}, pa{};
    if (!flat) {
        pr = MakePlane(p0, p1, p2, c0.r, c1.r, c2.r, invDet);
        pg = MakePlane(p0, p1, p2, c0.g, c1.g, c2.g, invDet);
        pb = MakePlane(p0, p1, p2, c0.b, c1.b, c2.b, invDet);
        pa = MakePlane(p0, p1, p2, c0.a, c1.a, c2.a, invDet);
    }
    const Plane pu = MakePlane(p0, p1, p2, v0->uv.x, v1->uv.x, v2->uv.x, invDet);
    const Plane pv = MakePlane(p0, p1, p2, v0->uv.y, v1->uv.y, v2->uv.y, invDet);
    const std::uint32_t tr = _tint.r, tg = _tint.g, tb = _tint.b, ta = _tint.a;
    // For an even colour the tint is applied once here, not per pixel.
    const std::uint32_t fr = Mul8(c0.r, tr), fg = Mul8(c0.g, tg), fb = Mul8(c0.b, tb), fa = Mul8(c0.a, ta);

    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        // The span of centres inside all three edges on this row.
        float lo = static_cast<float>(_clip.x0), hi = static_cast<float>(_clip.x1 - 1);
        bool empty = false;
        for (const Edge& e : edges) {
            const float rest = e.b * yc + e.c;
            // A horizontal edge puts no limit on x; it accepts or rejects the row as a whole.
            if (e.a == 0) {
                if (rest < 0 || (rest == 0 && !e.inclusive)) empty = true;
                continue;
            }
            const float bound = -rest / e.a - 0.5f;  // the x (pixel index) whose centre is on the edge
            // A positive e.a limits the span on the left, a negative one on the right. If the edge
            // crosses at x = 3.5, bound is 3 and pixel 3's centre lies exactly on it: an inclusive
            // edge starts at ceil(3) = 3, an exclusive one at floor(3) + 1 = 4.
            if (e.a > 0) lo = std::max(lo, e.inclusive ? std::ceil(bound) : std::floor(bound) + 1);
            else hi = std::min(hi, e.inclusive ? std::floor(bound) : std::ceil(bound) - 1);
        }
        if (empty || lo > hi) continue;
        // Since lo and hi began at the clip's limits and lo <= hi, both lie inside the clip.
        const int xs = static_cast<int>(lo), xe = static_cast<int>(hi);
        Color32* row = _pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(_width);
        const float dy = yc - p0.y;
        // Planes are evaluated at the first pixel's centre, relative to p0, and from there only
        // their dx is added per pixel.
        const float xs0 = static_cast<float>(xs) + 0.5f - p0.x;
        float u = pu.a0 + pu.dx * xs0 + pu.dy * dy, v = pv.a0 + pv.dx * xs0 + pv.dy * dy;
        float r = 0, g = 0, b = 0, a = 0;
        if (!flat) {
            r = pr.a0 + pr.dx * xs0 + pr.dy * dy;
            g = pg.a0 + pg.dx * xs0 + pg.dy * dy;
            b = pb.a0 + pb.dx * xs0 + pb.dy * dy;
            a = pa.a0 + pa.dx * xs0 + pa.dy * dy;
        }
        // Texel coordinates in 16.16 fixed point along the span when they stay in range (a
        // texture stretched over any sane span); else the float path below.
        const float span = static_cast<float>(xe - xs + 1);
        const float tx0 = u * static_cast<float>(_texW) - 0.5f, ty0 = v * static_cast<float>(_texH) - 0.5f;
        const float dtx = pu.dx * static_cast<float>(_texW), dty = pv.dx * static_cast<float>(_texH);
        // Signed 16.16 reaches just under 32768, so this leaves half the range spare. Coordinates
        // change linearly along the span, so testing both ends covers what lies between.
        const float lim = 16384.0f;
        const bool fixedPath = _texels && flat && std::fabs(tx0) < lim && std::fabs(ty0) < lim &&
                               std::fabs(tx0 + dtx * span) < lim && std::fabs(ty0 + dty * span) < lim;
        if (fixedPath) {
            std::int32_t fx = static_cast<std::int32_t>(tx0 * 65536.0f), fy = static_cast<std::int32_t>(ty0 * 65536.0f);
            const std::int32_t sx = static_cast<std::int32_t>(dtx * 65536.0f), sy = static_cast<std::int32_t>(dty * 65536.0f);
            for (int x = xs; x <= xe; ++x, fx += sx, fy += sy) {
                // The high 16 bits are the texel and the next 8 the weight: 1.5 is 98304, giving
                // texel 1 and weight 128. The arithmetic shift rounds down, so -0.5 gives texel -1
                // and weight 128, as floor does in _Sample.
                const Color32 t = Bilinear(_texels, _texW, _texH, fx >> 16, fy >> 16, (static_cast<std::uint32_t>(fx) >> 8) & 255,
                                           (static_cast<std::uint32_t>(fy) >> 8) & 255);
                const std::uint32_t sa = Mul8(fa, t.a);
                if (sa != 0) BlendOver(row[x], Mul8(fr, t.r), Mul8(fg, t.g), Mul8(fb, t.b), sa);
            }
            continue;
        }
        for (int x = xs; x <= xe; ++x) {
            std::uint32_t sr = fr, sg = fg, sb = fb, sa = fa;
            if (!flat) {
                // Rounding in the stepped values can push a channel slightly outside 0 to 255;
                // converting a negative float to unsigned would be undefined.
                auto ch = [](float f) { return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
                sr = Mul8(ch(r), tr);
                sg = Mul8(ch(g), tg);
                sb = Mul8(ch(b), tb);
                sa = Mul8(ch(a), ta);
                r += pr.dx;
                g += pg.dx;
                b += pb.dx;
                a += pa.dx;
            }
            if (_texels) {
                const Color32 t = _Sample(u, v);
                sr = Mul8(sr, t.r);
                sg = Mul8(sg, t.g);
                sb = Mul8(sb, t.b);
                sa = Mul8(sa, t.a);
            }
            u += pu.dx;
            v += pv.dx;
            BlendOver(row[x], sr, sg, sb, sa);
        }
    }
}

}  // namespace engine
