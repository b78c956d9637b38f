/*
 * Turns marked-up UTF-8 text into measured lines of code points with a colour index for each.
 * Parse strips the known tags and fills the palette, Layout settles one line height for the whole
 * text and splits at newlines, and WrapLine breaks each paragraph to the width. The preferred
 * sizes and Lines are read off that same layout. Character widths come from CharWidth throughout,
 * so wrapping and drawing agree when they use the same settings.
 */
#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <cctype>

#include "engine/asset/Font.h"

namespace engine {
namespace {

// Matches without regard to case in the text; the name itself must be given in lower case.
bool StartsWithTagName(std::string_view body, std::string_view name) {
    if (body.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(body[i])) != name[i]) return false;
    if (body.size() == name.size()) return true;
    // The name has to end here, so "bold" is not taken for "b".
    char next = body[name.size()];
    return next == '=' || next == ' ';
}

// The value points into the parsed text, so a Tag must not outlive it.
struct Tag {
    std::size_t length = 0;  // 0: no tag
    std::string_view name;
    bool closing = false;
    std::string_view value;
};

// The consumed tag starting at text[pos] == '<' (length 0 when it is no known tag).
Tag ReadTag(std::string_view text, std::size_t pos) {
    // The first '>' ends the tag, even inside a quoted value. Without one, the '<' is ordinary
    // text.
    std::size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return {};
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    bool closing = !body.empty() && body[0] == '/';
    if (closing) body.remove_prefix(1);
    static constexpr std::string_view kNames[] = {"b", "i", "color", "size", "material", "quad"};
    for (std::string_view n : kNames) {
        if (!StartsWithTagName(body, n)) continue;
        // Anything after the name counts as a value, even a single space.
        bool hasValue = body.size() > n.size();
        if (closing && hasValue) return {};  // "</b=1>" is not a tag
        // These tags need a value to open, so a bare "<color>" stays visible as text.
        if (!closing && (n == "color" || n == "size" || n == "material") && !hasValue) return {};
        std::string_view value = hasValue ? body.substr(n.size() + 1) : std::string_view{};
        // The length includes both brackets: "<b>" gives 3.
        return {close - pos + 1, n, closing, value};
    }
    return {};
}

// Code points of the visible text with their colour indices.
struct Styled {
    std::u32string chars;
    // Runs parallel to chars: entry k is the palette index for character k, or -1 for the
    // graphic's own colour.
    std::vector<int> colors;
};

Styled Parse(std::string_view text, bool richText, std::vector<Color32>& palette) {
    Styled out;
    // Palette indices of the open colour tags, innermost last, so closing one brings back the
    // colour around it.
    std::vector<int> stack;
    for (std::size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<') {
            if (Tag tag = ReadTag(text, i); tag.length) {
                if (tag.name == "color") {
                    if (tag.closing) {
                        // A closing tag with nothing open is dropped without effect.
                        if (!stack.empty()) stack.pop_back();
                    } else {
                        Color32 c;
                        std::string_view v = tag.value;
                        // Removes one matching pair of quotes; the size check keeps a lone quote
                        // from counting as both ends.
                        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
                        if (TextMetrics::ParseColor(v, c)) {
                            palette.push_back(c);
                            stack.push_back(static_cast<int>(palette.size()) - 1);
                        } else {
                            // An unreadable colour still takes a stack entry, repeating the
                            // surrounding colour. Otherwise its closing tag would end the outer
                            // colour too early.
                            stack.push_back(stack.empty() ? -1 : stack.back());
                        }
                    }
                }
                // Known tags other than color are skipped here as well, with no effect on size or
                // style.
                i += tag.length;
                continue;
            }
        }
        // NextCodePoint moves i past the bytes it reads, which is why the loop header has no step.
        out.chars.push_back(NextCodePoint(text, i));
        out.colors.push_back(stack.empty() ? -1 : stack.back());
    }
    return out;
}

// Fills lines greedily, word by word, from the characters [from, to), which hold no newline. It
// appends at least one line even for an empty range, so blank lines count towards the height.
void WrapLine(const Styled& s, std::size_t from, std::size_t to, const TextMetricsSettings& set, float maxWidth,
              std::vector<TextLayout::Line>& out) {
    auto width = [&](std::size_t a, std::size_t b) {
        float w = 0;
        for (std::size_t k = a; k < b; ++k) w += TextMetrics::CharWidth(s.chars[k], set);
        return w;
    };
    auto emitMeasured = [&](std::size_t a, std::size_t b, float w) {
        TextLayout::Line line;
        line.chars = s.chars.substr(a, b - a);
        line.colors.assign(s.colors.begin() + static_cast<std::ptrdiff_t>(a), s.colors.begin() + static_cast<std::ptrdiff_t>(b));
        line.width = w;
        out.push_back(std::move(line));
    };
    auto emit = [&](std::size_t a, std::size_t b) { emitMeasured(a, b, width(a, b)); };
    const float total = width(from, to);
    // Widths count exactly only to float precision: a line that fills the width fits.
    const float slack = 1e-4f * std::max(1.0f, static_cast<float>(set.fontSize) * 0.5f);
    // Written as a negation so that a NaN width, like zero or a negative one, means no wrapping.
    if (!(maxWidth > 0) || total <= maxWidth + slack) {
        emitMeasured(from, to, total);
        return;
    }
    const float space = TextMetrics::CharWidth(U' ', set);
    const std::size_t before = out.size();
    // The line being filled is [lineStart, lineEnd): whole words and the spaces between them.
    std::size_t lineStart = from, lineEnd = from;
    float lineWidth = 0;
    std::size_t i = from;
    while (i < to) {
        // The word is [i, sp) and one space after it is consumed. A run of spaces therefore yields
        // empty words, each adding one space width to a line already begun.
        std::size_t sp = i;
        while (sp < to && s.chars[sp] != U' ') ++sp;
        const std::size_t next = sp < to ? sp + 1 : to;
        const float wordWidth = width(i, sp);
        const bool empty = lineEnd == lineStart;
        // With characters 10 wide and a limit of 60, "ab cde fg" measures 20, then 20 + 10 + 30 =
        // 60, which fits; "fg" would make 90 and starts a new line.
        const float needed = empty ? wordWidth : lineWidth + space + wordWidth;
        if (needed <= maxWidth + slack) {
            if (empty) lineStart = i;  // spaces that would start a line are dropped
            lineEnd = sp;
            lineWidth = needed;
        } else {
            // The space at the break belongs to neither line.
            if (!empty) emit(lineStart, lineEnd);
            // A word longer than the line is broken, at least one character a line.
            std::size_t p = i;
            // Seven characters 10 wide at a limit of 30 give two full lines of three, and the last
            // one stays open for the words that follow. A word that fits on a line of its own
            // skips this loop.
            while (width(p, sp) > maxWidth + slack) {
                std::size_t q = p;
                float w = 0;
                while (q < sp) {
                    const float cw = TextMetrics::CharWidth(s.chars[q], set);
                    // The first character is taken even when it is too wide; otherwise p would not
                    // advance and the loop would not end.
                    if (q > p && w + cw > maxWidth + slack) break;
                    w += cw;
                    ++q;
                }
                emit(p, q);
                p = q;
            }
            lineStart = p;
            lineEnd = sp;
            lineWidth = width(p, sp);
        }
        i = next;
    }
    // The second condition yields one empty line when the text was nothing but dropped spaces.
    if (lineEnd > lineStart || out.size() == before) emit(lineStart, lineEnd);
}

// Encodes by range into one to four bytes: U+20AC falls in the third and becomes E2 82 AC.
std::string ToUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Writes to out only on success, so a caller's colour survives a failed parse.
bool TextMetrics::ParseColor(std::string_view v, Color32& out) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha starts at 255 for the six-digit form: "#ff8000" gives 255, 128, 0, 255.
        std::uint8_t ch[4] = {0, 0, 0, 255};
        for (std::size_t k = 0; k < v.size(); k += 2) {
            const int hi = hex(v[k]), lo = hex(v[k + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        out = Color32{ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    struct Named {
        std::string_view name;
        Color32 color;
    };
    static constexpr Named kNamed[] = {
        {"red", {255, 0, 0, 255}},      {"green", {0, 128, 0, 255}},    {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 255}},      {"yellow", {255, 255, 0, 255}},
        {"cyan", {0, 255, 255, 255}},   {"magenta", {255, 0, 255, 255}}, {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}}, {"orange", {255, 165, 0, 255}}, {"purple", {128, 0, 128, 255}},
        {"brown", {165, 42, 42, 255}},  {"lime", {0, 255, 0, 255}},     {"navy", {0, 0, 128, 255}},
        {"teal", {0, 128, 128, 255}},   {"silver", {192, 192, 192, 255}}, {"maroon", {128, 0, 0, 255}},
        {"olive", {128, 128, 0, 255}},
    };
    // Names match in full and without regard to case.
    std::string lower(v);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& n : kNamed)
        if (lower == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

float TextMetrics::CharWidth(char32_t cp, const TextMetricsSettings& s) {
    if (s.font) return s.font->Advance(cp, s.fontSize);
    // Code points above U+FFFF take two UTF-16 units and so two cells: at size 14 and advance 0.5
    // that is 14 instead of 7.
    return static_cast<float>(s.fontSize) * s.advance * (cp > 0xFFFF ? 2.0f : 1.0f);
}

float TextMetrics::LineHeight(const TextMetricsSettings& s) {
    // Covers the font's own face only; Layout raises the height when fallback faces are taller.
    if (s.font) return s.font->LineHeight(s.fontSize) * s.lineSpacing;
    return static_cast<float>(s.fontSize) * s.lineHeight * s.lineSpacing;
}

std::string TextMetrics::StripTags(std::string_view text, bool richText) {
    if (!richText) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Uses the same tag reader as Parse, so both agree on what is visible. Testing single
        // bytes is enough because '<' cannot occur inside a multi-byte UTF-8 sequence.
        if (text[i] == '<') {
            if (std::size_t n = ReadTag(text, i).length) {
                i += n;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

int TextMetrics::Utf16Length(std::string_view utf8) { return Font::Utf16Length(utf8); }

TextLayout TextMetrics::Layout(std::string_view text, const TextMetricsSettings& s) {
    TextLayout layout;
    const Styled styled = Parse(text, s.richText, layout.palette);
    layout.lineHeight = LineHeight(s);
    if (s.font) {
        // A line must hold the tallest face it draws with; its own face counts even when unused.
        float height = s.font->LineHeight(s.fontSize);
        layout.ascent = s.font->Ascent(s.fontSize);
        layout.descent = s.font->Descent(s.fontSize);
        Font* last = s.font;
        for (char32_t c : styled.chars) {
            Font* f = s.font->FaceFor(c);
            // Text mostly runs on in one face, so the metrics are compared only when the face
            // changes.
            if (f == last) continue;
            last = f;
            height = std::max(height, f->LineHeight(s.fontSize));
            layout.ascent = std::max(layout.ascent, f->Ascent(s.fontSize));
            layout.descent = std::max(layout.descent, f->Descent(s.fontSize));
        }
        // Spacing scales the distance between lines but leaves ascent and descent alone. Every
        // line gets this height, even one without a fallback glyph.
        layout.lineHeight = height * s.lineSpacing;
    }
    std::size_t start = 0;
    // Runs once more than there are newlines: empty text gives one line, and "a" followed by a
    // newline gives two.
    while (true) {
        std::size_t nl = styled.chars.find(U'\n', start);
        std::size_t end = nl == std::u32string::npos ? styled.chars.size() : nl;
        std::size_t trimmed = end;
        // Drops the carriage return of a CR LF pair, which would otherwise be measured and drawn.
        if (trimmed > start && styled.chars[trimmed - 1] == U'\r') --trimmed;
        WrapLine(styled, start, trimmed, s, s.wrapWidth, layout.lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return layout;
}

std::vector<std::string> TextMetrics::Lines(std::string_view text, const TextMetricsSettings& s) {
    std::vector<std::string> out;
    for (const TextLayout::Line& line : Layout(text, s).lines) out.push_back(ToUtf8(line.chars));
    return out;
}

float TextMetrics::PreferredWidth(std::string_view text, const TextMetricsSettings& s) {
    TextMetricsSettings unwrapped = s;
    // Only explicit newlines split the text here, so the result does not depend on the caller's
    // wrap width.
    unwrapped.wrapWidth = 0;
    float widest = 0;
    for (const TextLayout::Line& line : Layout(text, unwrapped).lines) widest = std::max(widest, line.width);
    return widest;
}

float TextMetrics::PreferredHeight(std::string_view text, const TextMetricsSettings& s) {
    // Wraps to the width in the settings; three lines of height 20 give 60, and empty text still
    // takes one line.
    const TextLayout layout = Layout(text, s);
    return static_cast<float>(layout.lines.size()) * layout.lineHeight;
}

}  // namespace engine
