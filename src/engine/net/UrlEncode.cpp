/*
 * Converts text to and from form encoding, one byte at a time. Kept decides which bytes pass
 * unchanged; the rest are escaped byte by byte, so a multi-byte UTF-8 character becomes several
 * escapes and nothing here checks that the text is valid UTF-8.
 */
#include "engine/net/UrlEncode.h"

#include "engine/platform/Hex.h"

namespace engine {

namespace {
bool Kept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}
}  // namespace

std::string UrlEncode(std::string_view utf8) {
    std::string out;
    // The worst case is three output characters per input byte, so the string never has to grow.
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        // Without the unsigned type a byte above 127 could be negative and shift wrongly; 0xC3
        // gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (Kept(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += HexDigit(c >> 4, true);
            out += HexDigit(c, true);
        }
    }
    return out;
}

std::string UrlDecode(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        // Each escape is decoded once and its result not scanned again, so "%2B" gives a literal
        // '+'.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 && HexValue(encoded[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
