#pragma once
// Font: the face text is measured and drawn with. Two kinds:
// - a TrueType/OpenType face (the asset's payload is the font file), measured and rasterised
//   with FreeType at whole pixel sizes: advances are the unhinted glyph advances, a line is
//   the face's line spacing, glyphs are rendered into the font's atlas (Atlas(): RGBA, white
//   with the coverage in alpha) on first use;
// - a fixed-advance font (the payload is JSON): every UTF-16 code unit advances by `advance`
//   pixels per point of size and a line is `lineHeight` pixels per point, so text measures
//   predictably without glyph data. It draws the default face's glyphs in its cells.
// Default(): DejaVu Sans (kDefaultFacePath, from fonts-dejavu-core), or a fixed-advance font
// when that file cannot be read (logged once).
// Fallback chain: a code point the face lacks is measured and drawn with the first face of its
// chain that has it (into this font's atlas, so a text samples one texture); none has it: this
// face's missing-glyph box. The default chain is Default() then DefaultCjk() (WenQuanYi Micro
// Hei, kCjkFacePath, from fonts-wqy-microhei); a face that cannot be read ends the chain
// (logged once). A fixed-advance font keeps its metric and draws with Default()'s chain.
//
// RequestCharactersInTexture records the characters asked for; HasCharacter reports them.
//
// Payload: the font file, or JSON {"name": "txjzht", "fontSize": 24, "advance": 0.5,
// "lineHeight": 1.2}.
// Ownership: shared_ptr. Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/Asset.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Rect.h"

namespace engine {

class AssetLoadContext;

class Font : public Asset {
public:
    static constexpr const char* kAssetType = "font";
    static constexpr const char* kDefaultFacePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kCjkFacePath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    static constexpr int kAtlasSize = 2048;

    int fontSize = 16;         // default size in points
    float advance = 0.5f;      // fixed-advance: pixels of advance per point, every character
    float lineHeight = 1.2f;   // fixed-advance: pixels of line height per point

    Font();
    ~Font() override;
    const char* TypeName() const override { return "Font"; }

    // A face from font-file bytes; null with the reason in error when FreeType refuses them.
    static std::shared_ptr<Font> FromFile(std::vector<std::uint8_t> bytes, std::string name, std::string& error);
    static std::shared_ptr<Font> Default();
    // The CJK face that ends the default chain; null when its file cannot be read.
    static std::shared_ptr<Font> DefaultCjk();
    // Where DefaultCjk() reads its face (tests point it at a missing file); every font forgets
    // the glyphs it took from the chain and the face is read again on next use.
    static void SetCjkFacePath(std::string path);
    // The face that measures and draws cp: this one when it has cp, else the first face of the
    // chain that has it, else this one (its missing-glyph box). Fixed-advance fonts: this.
    Font* FaceFor(char32_t codePoint);
    // Whether bytes look like a TrueType/OpenType file (or collection).
    static bool IsFontFile(std::span<const std::uint8_t> bytes);

    bool IsFixedAdvance() const { return _face == nullptr; }

    // size 0 means the font's default size.
    float CharacterAdvance(int size = 0) const { return advance * static_cast<float>(size > 0 ? size : fontSize); }
    // The advance of one code point (fixed-advance: two units past U+FFFF).
    float Advance(char32_t codePoint, int size = 0);
    float LineHeight(int size = 0);
    // Above and below the baseline (descent positive); fixed-advance: 0.8 and 0.2 of a line.
    float Ascent(int size = 0);
    float Descent(int size = 0);
    // Width of one line of UTF-8 text.
    float TextWidth(std::string_view utf8, int size = 0);
    // UTF-16 code units in UTF-8 text (invalid bytes count one each).
    static int Utf16Length(std::string_view utf8);

    // A glyph drawn into the atlas: its box relative to the pen on the baseline (pixels) and
    // its atlas rect (normalised). Empty boxes (spaces) and missing glyphs have width 0.
    struct Glyph {
        float advance = 0;
        float left = 0, top = 0;  // bitmap's left edge and top, from the pen, y up
        int width = 0, height = 0;
        Rect uv;
    };
    // Faces only; fixed-advance fonts return an empty glyph.
    const Glyph& GetGlyph(char32_t codePoint, int size);
    // The glyph atlas (faces only, null before the first glyph).
    const std::shared_ptr<Texture2D>& Atlas() const { return _atlas; }

    void RequestCharactersInTexture(std::string_view utf8, int size = 0);
    bool HasCharacter(char32_t codePoint) const { return _requested.count(codePoint) != 0; }
    std::size_t RequestedCharacterCount() const { return _requested.size(); }

    nlohmann::json ToJson() const;
    // Loader for the "font" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    struct FaceData;
    int _Size(int size) const { return size > 0 ? size : fontSize; }
    bool _SetSize(int size);
    bool _HasGlyph(char32_t codePoint) const;
    void _SyncChain();

    std::unordered_set<char32_t> _requested;
    std::unique_ptr<FaceData> _face;
    std::shared_ptr<Texture2D> _atlas;
    std::unordered_map<std::uint64_t, float> _advances;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unordered_map<char32_t, Font*> _faceOf;
    int _chainGeneration = 0;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _atlasFullLogged = false;
};

// Decodes one code point at s[i], advancing i; an invalid sequence gives U+FFFD for one byte.
char32_t NextCodePoint(std::string_view s, std::size_t& i);

}  // namespace engine
