#pragma once
// Font: a headless font with a fixed-advance metric. Every character advances by
// `advance` pixels per point of font size, and a line is `lineHeight` pixels per point tall,
// so text measures predictably without glyph data. Text is counted in UTF-16 code units, as
// the strings scripts see are.
//
// RequestCharactersInTexture records the characters asked for (there is no glyph texture to
// render into); HasCharacter reports them, which is what a preload step can be checked by.
//
// Payload (JSON): {"name": "txjzht", "fontSize": 24, "advance": 0.5, "lineHeight": 1.2}.
// Ownership: shared_ptr. Threading: main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class Font : public Asset {
public:
    static constexpr const char* kAssetType = "font";

    int fontSize = 16;         // default size in points
    float advance = 0.5f;      // pixels of advance per point, every character
    float lineHeight = 1.2f;   // pixels of line height per point

    const char* TypeName() const override { return "Font"; }

    // size 0 means the font's default size.
    float CharacterAdvance(int size = 0) const { return advance * static_cast<float>(size > 0 ? size : fontSize); }
    float LineHeight(int size = 0) const { return lineHeight * static_cast<float>(size > 0 ? size : fontSize); }
    // Width of one line of UTF-8 text.
    float TextWidth(std::string_view utf8, int size = 0) const;
    // UTF-16 code units in UTF-8 text (invalid bytes count one each).
    static int Utf16Length(std::string_view utf8);

    void RequestCharactersInTexture(std::string_view utf8, int size = 0);
    bool HasCharacter(char32_t codePoint) const { return _requested.count(codePoint) != 0; }
    std::size_t RequestedCharacterCount() const { return _requested.size(); }

    nlohmann::json ToJson() const;
    // Loader for the "font" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::unordered_set<char32_t> _requested;
};

}  // namespace engine
