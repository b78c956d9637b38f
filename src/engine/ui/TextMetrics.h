#pragma once
// TextMetrics: the headless text measurement model that Text and layout use.
//
// Every UTF-16 code unit advances by fontSize * advance (0.5 without a font, else the font's
// own factor) and a line is fontSize * lineHeight * lineSpacing tall (1.2 without a font).
// Rich-text tags that a renderer would consume (<b>, <i>, <color=..>, <size=..>, <material=..>,
// <quad ..> and their closing forms) take no room when rich text is on; anything else that
// looks like a tag is measured as text. Lines end at '\n'. Sizes are not rounded.
//
// Threading: pure functions, any thread.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextMetricsSettings {
    int fontSize = 14;
    float advance = 0.5f;     // per point of font size
    float lineHeight = 1.2f;  // per point of font size
    float lineSpacing = 1.0f;
    bool richText = true;
    // > 0: wrap lines at word boundaries to this width (a single long word is broken).
    float wrapWidth = 0;
};

class TextMetrics {
public:
    // The text without the rich-text tags (unchanged when richText is off).
    static std::string StripTags(std::string_view text, bool richText = true);
    // UTF-16 code units of UTF-8 text (an invalid byte counts as one).
    static int Utf16Length(std::string_view utf8);
    // The visible lines after tags are removed and wrapping is applied.
    static std::vector<std::string> Lines(std::string_view text, const TextMetricsSettings& s);
    // Width of the widest line without wrapping.
    static float PreferredWidth(std::string_view text, const TextMetricsSettings& s);
    // Height of all lines (with wrapping when wrapWidth > 0); an empty text is one line tall.
    static float PreferredHeight(std::string_view text, const TextMetricsSettings& s);
};

}  // namespace engine
