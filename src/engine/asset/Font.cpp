#include "engine/asset/Font.h"

#include <stdexcept>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {
namespace {

// Decodes one code point at s[i], advancing i; invalid sequences give U+FFFD for one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += len;
    return cp;
}

}  // namespace

int Font::Utf16Length(std::string_view utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size();) n += NextCodePoint(utf8, i) > 0xFFFF ? 2 : 1;
    return n;
}

float Font::TextWidth(std::string_view utf8, int size) const {
    return static_cast<float>(Utf16Length(utf8)) * CharacterAdvance(size);
}

void Font::RequestCharactersInTexture(std::string_view utf8, int) {
    for (std::size_t i = 0; i < utf8.size();) _requested.insert(NextCodePoint(utf8, i));
}

nlohmann::json Font::ToJson() const {
    return {{"name", name}, {"fontSize", fontSize}, {"advance", advance}, {"lineHeight", lineHeight}};
}

AssetPtr Font::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    auto font = std::make_shared<Font>();
    font->name = assetjson::String(j, "name", context.AssetName());
    font->fontSize = assetjson::Int(j, "fontSize", 16);
    font->advance = assetjson::Float(j, "advance", 0.5f);
    font->lineHeight = assetjson::Float(j, "lineHeight", 1.2f);
    if (font->fontSize <= 0 || !(font->advance > 0) || !(font->lineHeight > 0)) {
        throw std::runtime_error("fontSize, advance and lineHeight must be positive");
    }
    return font;
}

}  // namespace engine
