/*
 * Keeps a label's text and style, reports its preferred size and builds its glyph quads. Setters
 * ignore equal values and otherwise mark the mesh, the layout or both as dirty. Measuring and
 * drawing both take their settings from Settings and their lines from TextMetrics, which keeps
 * them in agreement. Building the mesh also records the glyph font and the drawn size, which
 * GetMainTexture and GetDrawnFontSize report afterwards.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Text::SetText(std::string value) {
    if (value == _text) return;
    _text = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFont(std::shared_ptr<Font> f) {
    if (f == font) return;
    font = std::move(f);
    // The font affects measurement, geometry and the atlas texture alike, so everything is marked
    // dirty.
    SetAllDirty();
}

void Text::SetFontSize(int size) {
    // Clamped before the comparison, so a negative size on a label already at 0 changes nothing.
    size = std::max(0, size);
    if (size == _fontSize) return;
    _fontSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (a == _alignment) return;
    _alignment = a;
    // Alignment moves glyphs without changing the preferred size, so the layout stays valid.
    SetVerticesDirty();
}

void Text::SetLineSpacing(float s) {
    if (s == _lineSpacing) return;
    _lineSpacing = s;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetSupportRichText(bool on) {
    if (on == _richText) return;
    _richText = on;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == _horizontalOverflow) return;
    _horizontalOverflow = m;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == _verticalOverflow) return;
    _verticalOverflow = m;
    SetVerticesDirty();
    SetLayoutDirty();
}

std::shared_ptr<Font> Text::_MeasureFont() const { return font ? font : Font::Default(); }

TextMetricsSettings Text::Settings(float wrapWidth) const {
    TextMetricsSettings s;
    s.fontSize = _fontSize;
    const std::shared_ptr<Font> f = _MeasureFont();
    if (f->IsFixedAdvance()) {
        s.advance = f->advance;
        s.lineHeight = f->lineHeight;
    } else {
        // This pointer does not own the font; the settings are good only as long as something else
        // keeps the font alive.
        s.font = f.get();
    }
    s.lineSpacing = _lineSpacing;
    s.richText = _richText;
    s.wrapWidth = wrapWidth;
    return s;
}

std::shared_ptr<Texture2D> Text::GetMainTexture() const {
    // Set by the last mesh build, so the texture matches the UVs in that mesh; before the first
    // build the base class decides.
    if (_glyphFont && _glyphFont->Atlas()) return _glyphFont->Atlas();
    return Graphic::GetMainTexture();
}

float Text::PreferredWidth() const { return TextMetrics::PreferredWidth(_text, Settings()); }

float Text::PreferredHeight() const {
    float wrap = 0;
    // The height depends on the rect's current width, so a layout pass has to settle the width
    // before it asks for the height.
    if (_horizontalOverflow == HorizontalWrapMode::Wrap)
        if (RectTransform* rt = GetRectTransform()) wrap = std::max(0.0f, rt->GetRect().width);
    // A zero-width rect would wrap every character onto its own line; measure unwrapped.
    return TextMetrics::PreferredHeight(_text, Settings(wrap > 0 ? wrap : 0));
}

// Tries each size from the largest down with a full layout, so a wide range on long text is
// costly. The smallest size is returned untested, even if it does not fit. A minimum above the
// maximum is lowered to it, which leaves a single size.
int Text::_BestFitSize(const Rect& r, TextMetricsSettings s) const {
    const int hi = std::clamp(resizeTextMaxSize, 1, 1000), lo = std::clamp(resizeTextMinSize, 1, hi);
    for (int size = hi; size > lo; --size) {
        s.fontSize = size;
        const TextLayout layout = TextMetrics::Layout(_text, s);
        bool fits = static_cast<float>(layout.lines.size()) * layout.lineHeight <= r.height + 1e-3f;
        // Wrapping alone does not guarantee the width: unwrapped lines, or one character wider
        // than the rect, can still stick out.
        for (const TextLayout::Line& line : layout.lines) fits = fits && line.width <= r.width + 1e-3f;
        if (fits) return size;
    }
    return lo;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap && r.width > 0;
    TextMetricsSettings s = Settings(wrap ? r.width : 0);
    if (resizeTextForBestFit) s.fontSize = _BestFitSize(r, s);
    _drawnSize = s.fontSize;
    const TextLayout layout = TextMetrics::Layout(_text, s);
    const float lineHeight = layout.lineHeight;
    const float blockHeight = lineHeight * static_cast<float>(layout.lines.size());
    // Y grows upwards. With a rect 100 high and a block of 40, the middle row starts 30 below the
    // top edge; a block taller than the rect sticks out equally at both ends.
    const float top = r.yMax() - (r.height - blockHeight) * AnchorRow(_alignment);
    // The font whose atlas the glyphs land in (its fallback faces draw into it too): the
    // font's own, else the default face in fixed cells.
    std::shared_ptr<Font> glyphs = s.font ? _MeasureFont() : Font::Default();
    // With no real face available, the null pointer selects solid cells below.
    if (glyphs->IsFixedAdvance()) glyphs.reset();
    _glyphFont = glyphs;
    const Color32 base = GetColor().ToColor32();
    float ascent = lineHeight * 0.8f, descent = lineHeight * 0.2f;
    if (s.font) {
        // The layout's values cover the fallback faces in use, so mixed faces share one baseline.
        ascent = layout.ascent;
        descent = layout.descent;
    } else if (glyphs) {
        ascent = glyphs->Ascent(s.fontSize);
        descent = glyphs->Descent(s.fontSize);
    }
    // Corners run bottom left, top left, top right, bottom right, and the two triangles share a
    // diagonal. The vertex count is read first because the indices are absolute within the mesh.
    auto quad = [&vh](float x0, float y0, float x1, float y1, Rect uv, Color32 c) {
        const int k = vh.currentVertCount();
        vh.AddVert(Vector3(x0, y0, 0), c, Vector2(uv.xMin(), uv.yMin()));
        vh.AddVert(Vector3(x0, y1, 0), c, Vector2(uv.xMin(), uv.yMax()));
        vh.AddVert(Vector3(x1, y1, 0), c, Vector2(uv.xMax(), uv.yMax()));
        vh.AddVert(Vector3(x1, y0, 0), c, Vector2(uv.xMax(), uv.yMin()));
        vh.AddTriangle(k, k + 1, k + 2);
        vh.AddTriangle(k + 2, k + 3, k);
    };
    for (std::size_t li = 0; li < layout.lines.size(); ++li) {
        const float lineTop = top - lineHeight * static_cast<float>(li);
        // Only the bottom edge is tested, and the first line is drawn even in a rect too short for
        // it.
        if (_verticalOverflow == VerticalWrapMode::Truncate && lineTop - lineHeight < r.yMin() - 0.001f && li > 0) break;
        const TextLayout::Line& line = layout.lines[li];
        // Spare height is split evenly: with a line of 20, ascent 12 and descent 4, the baseline
        // lies 2 + 12 = 14 below the line's top.
        const float baseline = lineTop - (lineHeight - (ascent + descent)) * 0.5f - ascent;
        float x = r.xMin() + (r.width - line.width) * AnchorColumn(_alignment);
        for (std::size_t i = 0; i < line.chars.size(); ++i) {
            const char32_t cp = line.chars[i];
            const float w = TextMetrics::CharWidth(cp, s);
            Color32 c = base;
            if (line.colors[i] >= 0) {
                c = layout.palette[static_cast<std::size_t>(line.colors[i])];
                // Adding 127 rounds to nearest: alphas 150 and 100 give 59, where plain division
                // would give 58.
                c.a = static_cast<std::uint8_t>((c.a * base.a + 127) / 255);
            }
            if (cp != U' ' && cp != U'\t') {
                if (glyphs) {
                    const Font::Glyph& g = glyphs->GetGlyph(cp, s.fontSize);
                    if (g.width > 0) {
                        // Whole pixels for the bitmap's corner keep the glyph sharp.
                        const float cell = s.font ? 0.0f : (w - g.advance) * 0.5f;
                        // In fixed cells the glyph is centred: a cell 10 wide and an advance of 6
                        // leave 2 on each side. The glyph's left and top are offsets from the pen
                        // and the baseline.
                        const float x0 = std::round(x + cell) + g.left, y1 = std::round(baseline) + g.top;
                        quad(x0, y1 - static_cast<float>(g.height), x0 + static_cast<float>(g.width), y1, g.uv, c);
                    }
                } else {
                    quad(x, lineTop - lineHeight, x + w, lineTop, Rect(0, 0, 1, 1), c);
                }
            }
            // Runs for spaces and empty glyphs too, so the pen keeps step with the measured line
            // width.
            x += w;
        }
    }
}

}  // namespace engine
