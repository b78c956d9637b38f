#pragma once
// TextMetrics: how Text and layout measure and break text.
//
// With a face (settings.font), each character advances by the glyph advance of the face that
// draws it (Font::FaceFor: the font's own or one of its fallback chain) at fontSize, and a
// line is the largest line spacing among the faces the text draws with, times lineSpacing. Without one (the fixed-advance
// model), every UTF-16 code unit advances by fontSize * advance and a line is fontSize *
// lineHeight * lineSpacing tall. Rich-text tags that a renderer consumes (<b>, <i>,
// <color=..>, <size=..>, <material=..>, <quad ..> and their closing forms) take no room when
// rich text is on; anything else that looks like a tag is measured as text. <color=#rrggbb>,
// <color=#rrggbbaa> and the colour names (red, green, blue, white, black, yellow, cyan,
// magenta, grey/gray, orange, purple, brown, lime, navy, teal, silver, maroon, olive) colour the
// characters up to the matching </color>; a value that is no colour keeps the colour it
// had. Lines end at '\n' and wrap at spaces (a word longer than the line is broken). Sizes are
// not rounded.
//
// Threading: main thread only (a face caches its metrics).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color32.h"

namespace engine {

class Font;

struct TextMetricsSettings {
    int fontSize = 14;
    float advance = 0.5f;     // fixed-advance: per point of font size
    float lineHeight = 1.2f;  // fixed-advance: per point of font size
    float lineSpacing = 1.0f;
    bool richText = true;
    // > 0: wrap lines at word boundaries to this width (a single long word is broken).
    float wrapWidth = 0;
    // A face to measure with; null for the fixed-advance model.
    Font* font = nullptr;
};

// Text broken into lines: code points with the colour each was tagged with (-1: none, else
// an index into palette) and each line's width; every line is lineHeight tall, with the
// largest ascent and descent of the faces drawing the text (fixed-advance: 0 and 0).
struct TextLayout {
    struct Line {
        std::u32string chars;
        std::vector<int> colors;
        float width = 0;
    };
    std::vector<Line> lines;
    std::vector<Color32> palette;
    float lineHeight = 0;
    float ascent = 0, descent = 0;
};

class TextMetrics {
public:
    // The text without the rich-text tags (unchanged when richText is off).
    static std::string StripTags(std::string_view text, bool richText = true);
    // UTF-16 code units of UTF-8 text (an invalid byte counts as one).
    static int Utf16Length(std::string_view utf8);
    // The lines, tags removed and wrapping applied.
    static TextLayout Layout(std::string_view text, const TextMetricsSettings& s);
    // The visible lines after tags are removed and wrapping is applied.
    static std::vector<std::string> Lines(std::string_view text, const TextMetricsSettings& s);
    // Width of the widest line without wrapping.
    static float PreferredWidth(std::string_view text, const TextMetricsSettings& s);
    // Height of all lines (with wrapping when wrapWidth > 0); an empty text is one line tall.
    static float PreferredHeight(std::string_view text, const TextMetricsSettings& s);
    // One line's height with the settings' own face (Layout's lineHeight also counts the
    // fallback faces a text draws with).
    static float LineHeight(const TextMetricsSettings& s);
    static float CharWidth(char32_t cp, const TextMetricsSettings& s);
    // A colour from a <color=...> value; false when it names none.
    static bool ParseColor(std::string_view value, Color32& out);
};

}  // namespace engine
