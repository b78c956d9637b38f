#include "engine/ui/TextMetrics.h"

#include <algorithm>
#include <cctype>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

bool StartsWithTagName(std::string_view body, std::string_view name) {
    if (body.size() < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(body[i])) != name[i]) return false;
    if (body.size() == name.size()) return true;
    char next = body[name.size()];
    return next == '=' || next == ' ';
}

// Length of a consumed tag starting at text[pos] == '<', or 0 when it is no known tag.
std::size_t TagLength(std::string_view text, std::size_t pos) {
    std::size_t close = text.find('>', pos + 1);
    if (close == std::string_view::npos) return 0;
    std::string_view body = text.substr(pos + 1, close - pos - 1);
    bool closing = !body.empty() && body[0] == '/';
    if (closing) body.remove_prefix(1);
    static constexpr std::string_view kNames[] = {"b", "i", "color", "size", "material", "quad"};
    for (std::string_view n : kNames) {
        if (!StartsWithTagName(body, n)) continue;
        bool hasValue = body.size() > n.size();
        if (closing && hasValue) return 0;  // "</b=1>" is not a tag
        if (!closing && (n == "color" || n == "size" || n == "material") && !hasValue) return 0;
        return close - pos + 1;
    }
    return 0;
}

float UnitWidth(const TextMetricsSettings& s) { return static_cast<float>(s.fontSize) * s.advance; }

// Splits one visible line into wrapped lines of at most maxUnits code units.
void WrapLine(const std::string& line, int maxUnits, std::vector<std::string>& out) {
    if (maxUnits <= 0 || TextMetrics::Utf16Length(line) <= maxUnits) {
        out.push_back(line);
        return;
    }
    std::string current;
    int currentUnits = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t space = line.find(' ', i);
        std::string word = line.substr(i, space == std::string::npos ? std::string::npos : space - i);
        i = space == std::string::npos ? line.size() : space + 1;
        int wordUnits = TextMetrics::Utf16Length(word);
        int needed = currentUnits == 0 ? wordUnits : currentUnits + 1 + wordUnits;
        if (needed <= maxUnits) {
            if (currentUnits > 0) current += ' ';
            current += word;
            currentUnits = needed;
            continue;
        }
        if (currentUnits > 0) {
            out.push_back(current);
            current.clear();
            currentUnits = 0;
        }
        // A word longer than the line is broken at code-unit boundaries (bytes for ASCII,
        // whole sequences otherwise).
        std::size_t p = 0;
        while (TextMetrics::Utf16Length(std::string_view(word).substr(p)) > maxUnits) {
            std::size_t q = p;
            int units = 0;
            while (q < word.size() && units < maxUnits) {
                unsigned char c = static_cast<unsigned char>(word[q]);
                std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
                int u = len == 4 ? 2 : 1;
                if (units + u > maxUnits && units > 0) break;
                units += u;
                q += std::min(len, word.size() - q);
            }
            out.push_back(word.substr(p, q - p));
            p = q;
        }
        current = word.substr(p);
        currentUnits = TextMetrics::Utf16Length(current);
    }
    if (currentUnits > 0 || out.empty()) out.push_back(current);
}

}  // namespace

std::string TextMetrics::StripTags(std::string_view text, bool richText) {
    if (!richText) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (std::size_t n = TagLength(text, i)) {
                i += n;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

int TextMetrics::Utf16Length(std::string_view utf8) {
    int units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = 1;
        int u = 1;
        if (c >= 0xC0 && c < 0xE0) len = 2;
        else if (c >= 0xE0 && c < 0xF0) len = 3;
        else if (c >= 0xF0 && c < 0xF8) { len = 4; u = 2; }
        bool valid = i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) { len = 1; u = 1; }
        units += u;
        i += len;
    }
    return units;
}

std::vector<std::string> TextMetrics::Lines(std::string_view text, const TextMetricsSettings& s) {
    std::string visible = StripTags(text, s.richText);
    std::vector<std::string> out;
    int maxUnits = 0;
    // A width no int of units counts (a rect of 1e27 from a template) wraps nowhere.
    if (s.wrapWidth > 0 && UnitWidth(s) > 0) maxUnits = std::max(1, Mathf::FloorToInt(s.wrapWidth / UnitWidth(s) + 1e-4f));
    std::size_t start = 0;
    while (true) {
        std::size_t nl = visible.find('\n', start);
        std::string line = visible.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        WrapLine(line, maxUnits, out);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

float TextMetrics::PreferredWidth(std::string_view text, const TextMetricsSettings& s) {
    TextMetricsSettings unwrapped = s;
    unwrapped.wrapWidth = 0;
    int widest = 0;
    for (const std::string& line : Lines(text, unwrapped)) widest = std::max(widest, Utf16Length(line));
    return static_cast<float>(widest) * UnitWidth(s);
}

float TextMetrics::PreferredHeight(std::string_view text, const TextMetricsSettings& s) {
    float lineHeight = static_cast<float>(s.fontSize) * s.lineHeight * s.lineSpacing;
    return static_cast<float>(Lines(text, s).size()) * lineHeight;
}

}  // namespace engine
