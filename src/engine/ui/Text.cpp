#include "engine/ui/Text.h"

#include <algorithm>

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
    SetAllDirty();
}

void Text::SetFontSize(int size) {
    size = std::max(0, size);
    if (size == _fontSize) return;
    _fontSize = size;
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (a == _alignment) return;
    _alignment = a;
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

TextMetricsSettings Text::Settings(float wrapWidth) const {
    TextMetricsSettings s;
    s.fontSize = _fontSize;
    if (font) {
        s.advance = font->advance;
        s.lineHeight = font->lineHeight;
    }
    s.lineSpacing = _lineSpacing;
    s.richText = _richText;
    s.wrapWidth = wrapWidth;
    return s;
}

float Text::PreferredWidth() const { return TextMetrics::PreferredWidth(_text, Settings()); }

float Text::PreferredHeight() const {
    float wrap = 0;
    if (_horizontalOverflow == HorizontalWrapMode::Wrap)
        if (RectTransform* rt = GetRectTransform()) wrap = std::max(0.0f, rt->GetRect().width);
    // A zero-width rect would wrap every character onto its own line; measure unwrapped.
    return TextMetrics::PreferredHeight(_text, Settings(wrap > 0 ? wrap : 0));
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const bool wrap = _horizontalOverflow == HorizontalWrapMode::Wrap && r.width > 0;
    const TextMetricsSettings s = Settings(wrap ? r.width : 0);
    const std::vector<std::string> lines = TextMetrics::Lines(_text, s);
    const float advance = static_cast<float>(s.fontSize) * s.advance;
    const float lineHeight = static_cast<float>(s.fontSize) * s.lineHeight * s.lineSpacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = r.yMax() - (r.height - blockHeight) * AnchorRow(_alignment);
    const Color32 c = GetColor().ToColor32();
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const float lineTop = top - lineHeight * static_cast<float>(li);
        if (_verticalOverflow == VerticalWrapMode::Truncate && lineTop - lineHeight < r.yMin() - 0.001f && li > 0) break;
        const std::string& line = lines[li];
        const float width = advance * static_cast<float>(TextMetrics::Utf16Length(line));
        float x = r.xMin() + (r.width - width) * AnchorColumn(_alignment);
        for (std::size_t i = 0; i < line.size();) {
            unsigned char ch = static_cast<unsigned char>(line[i]);
            std::size_t len = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
            len = std::min(len, line.size() - i);
            const float w = advance * static_cast<float>(TextMetrics::Utf16Length(std::string_view(line).substr(i, len)));
            if (ch != ' ') {
                int start = vh.currentVertCount();
                vh.AddVert(Vector3(x, lineTop - lineHeight, 0), c, Vector2(0, 0));
                vh.AddVert(Vector3(x, lineTop, 0), c, Vector2(0, 1));
                vh.AddVert(Vector3(x + w, lineTop, 0), c, Vector2(1, 1));
                vh.AddVert(Vector3(x + w, lineTop - lineHeight, 0), c, Vector2(1, 0));
                vh.AddTriangle(start, start + 1, start + 2);
                vh.AddTriangle(start + 2, start + 3, start);
            }
            x += w;
            i += len;
        }
    }
}

}  // namespace engine
