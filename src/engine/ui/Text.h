#pragma once
// Text: a label. The text is kept as given, rich-text tags included (scripts read back what
// they wrote); measurement and geometry leave the tags out when supportRichText is on.
//
// Metric (TextMetrics): the font's face (Font::Default(), DejaVu Sans, when `font` is null)
// measures with its glyph advances and line spacing, a character it lacks with the face of
// its fallback chain that draws it; a fixed-advance font advances fontSize * advance per
// UTF-16 code unit with lines fontSize * lineHeight * lineSpacing tall.
// Preferred width is the widest line unwrapped; preferred height wraps to the current rect
// width when horizontalOverflow is Wrap. resizeTextForBestFit draws at the largest size from
// resizeTextMaxSize down to resizeTextMinSize whose lines fit the rect (preferred sizes stay
// at the font size).
// Mesh: one quad per drawn glyph (spaces advance but are not drawn), placed by alignment on
// the line's baseline, textured from the face's glyph atlas (the main texture; it holds the
// fallback faces' glyphs too); a fixed-advance font draws the default chain's glyphs centred
// in its cells (or, with no face at all, solid cells). Characters inside <color=...> take
// that colour (alpha times the graphic's).
//
// Ownership: shares its font. Threading: main thread only.
#include <memory>
#include <string>

#include "engine/asset/Font.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextMetrics.h"

namespace engine {

class Text : public MaskableGraphic, public ILayoutElement {
public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
    enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

    // Serialized; change them through the setters at run time so layout and mesh follow.
    std::shared_ptr<Font> font;
    FontStyle fontStyle = FontStyle::Normal;
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    Text() = default;
    const char* TypeName() const override { return "Text"; }

    const std::string& GetText() const { return _text; }
    std::string GetTextValue() const { return _text; }
    void SetText(std::string value);
    void SetFont(std::shared_ptr<Font> f);
    int GetFontSize() const { return _fontSize; }
    void SetFontSize(int size);
    TextAnchor GetAlignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    float GetLineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s);
    bool GetSupportRichText() const { return _richText; }
    void SetSupportRichText(bool on);
    HorizontalWrapMode GetHorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode GetVerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);

    // The measurement settings this label uses (wrapWidth 0 = unwrapped).
    TextMetricsSettings Settings(float wrapWidth = 0) const;
    // The text without its rich-text tags.
    std::string VisibleText() const { return TextMetrics::StripTags(_text, _richText); }

    // The glyph atlas the mesh was built against, else the material's or white.
    std::shared_ptr<Texture2D> GetMainTexture() const override;
    // The size the mesh was drawn at (differs from the font size under best fit).
    int GetDrawnFontSize() const { return _drawnSize; }

    float MinWidth() const override { return 0; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1; }
    float MinHeight() const override { return 0; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1; }
    int LayoutPriority() const override { return 0; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    friend class UiTypes;
    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1;
    bool _richText = true;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
    std::shared_ptr<Font> _glyphFont;  // whose atlas the mesh samples
    int _drawnSize = 0;

    std::shared_ptr<Font> _MeasureFont() const;
    int _BestFitSize(const Rect& r, TextMetricsSettings s) const;
};

}  // namespace engine
