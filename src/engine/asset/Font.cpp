/*
 * Turns UTF-8 text into widths and atlas glyphs, either from a FreeType face or, when a font has
 * no face, from plain per-size multipliers. Text is decoded one code point at a time, FaceFor
 * picks the face that supplies it, and the results are cached in the asking font by code point and
 * size. A fallback face lends its outlines and its current pixel size, while pixels go into the
 * asking font's atlas. Changing the CJK path bumps a shared generation number, which FaceFor
 * checks before any cache is trusted.
 */
#include "engine/asset/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

// Needs i < s.size(). On a bad or cut-off sequence i moves by a single byte, so the bytes after it
// get decoded on their own: E4 followed by a final 'A' gives U+FFFD and then 'A'. Since i moves on
// every path, loops over a string end.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or a
    // lead of F8 and above.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits from the lead byte, then each continuation byte adds six
    // bits. For E4 B8 AD, len is 3 and the mask 0x0F, so cp goes 0x4, 0x138, 0x4E2D.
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

namespace {

// Started on first use and tried once; a failure is remembered as null. The library is never shut
// down, so faces released during static destruction still have it.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType cannot start; text uses the fixed-advance font");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// Size in the high half, code point in the low: 'A' at size 24 is 0x1800000041.
std::uint64_t Key(char32_t cp, int size) { return (static_cast<std::uint64_t>(size) << 32) | cp; }

// Sizes past this are measured at it and scaled, so a script's huge size costs no huge bitmap.
constexpr int kMaxPixelSize = 512;

}  // namespace

struct Font::FaceData {
    std::vector<std::uint8_t> bytes;  // FreeType reads the face from these for its lifetime
    FT_Face face = nullptr;
    int size = 0;
    // The destructor body runs before the members are destroyed, so the face is closed while its
    // bytes still exist.
    ~FaceData() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because destroying the unique_ptr needs the complete FaceData, which the header
// just declares.
Font::Font() = default;
Font::~Font() = default;

// Load uses this to tell a font file from JSON. The tags are compared with memcmp because the
// first one contains zero bytes.
bool Font::IsFontFile(std::span<const std::uint8_t> b) {
    if (b.size() < 12) return false;
    const auto tag = [&](const char* t) { return std::memcmp(b.data(), t, 4) == 0; };
    return tag("\x00\x01\x00\x00") || tag("true") || tag("OTTO") || tag("ttcf");
}

std::shared_ptr<Font> Font::FromFile(std::vector<std::uint8_t> bytes, std::string name, std::string& error) {
    FT_Library lib = Library();
    if (!lib) {
        error = "FreeType is not available";
        return nullptr;
    }
    auto data = std::make_unique<FaceData>();
    data->bytes = std::move(bytes);
    // FreeType does not copy the buffer, so the bytes are moved into FaceData first and must not
    // be resized afterwards. Moving the unique_ptr later leaves them where they are. Index 0 takes
    // the first face of a collection.
    FT_Error e = FT_New_Memory_Face(lib, data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0, &data->face);
    if (e != 0 || !data->face) {
        // Keeps the FaceData destructor from closing a face that was never opened.
        data->face = nullptr;
        error = "not a font file FreeType can read (error " + std::to_string(e) + ")";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(data->face)) {
        error = "the face has no outlines (a bitmap-only font)";
        return nullptr;
    }
    FT_Select_Charmap(data->face, FT_ENCODING_UNICODE);
    auto font = std::make_shared<Font>();
    font->name = std::move(name);
    font->_face = std::move(data);
    return font;
}

namespace {

// A face read from a file; null with the reason in error.
std::shared_ptr<Font> ReadFace(const std::string& path, std::string name, std::string& error) {
    if (auto bytes = Files::ReadAllBytes(path)) return Font::FromFile(std::move(*bytes), std::move(name), error);
    error = Files::LastError();
    return nullptr;
}

struct CjkFace {
    std::string path = Font::kCjkFacePath;
    std::shared_ptr<Font> face;
    bool loaded = false;
    int generation = 0;  // bumped when the path changes, so fonts drop what the old chain gave
};
// Allocated once and never deleted, so it outlasts static destruction.
CjkFace& Cjk() {
    static auto* cjk = new CjkFace();
    return *cjk;
}

}  // namespace

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        std::string error;
        std::shared_ptr<Font> f = ReadFace(kDefaultFacePath, "DejaVuSans", error);
        if (!f) {
            Log::Warningf("the default font {} cannot be used ({}); text uses the fixed-advance font", kDefaultFacePath, error);
            // A Font without a face is a fixed-advance font, so callers get a usable object, not
            // null.
            f = std::make_shared<Font>();
            f->name = "FixedAdvance";
        }
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::DefaultCjk() {
    CjkFace& cjk = Cjk();
    if (!cjk.loaded) {
        // Set before the read, so a missing file is tried and logged once until SetCjkFacePath
        // clears the flag.
        cjk.loaded = true;
        std::string error;
        cjk.face = ReadFace(cjk.path, "WenQuanYiMicroHei", error);
        if (!cjk.face)
            Log::Warningf("the CJK font {} cannot be used ({}); characters the other faces lack draw as boxes", cjk.path, error);
    }
    return cjk.face;
}

// Other fonts may hold raw pointers to the face released here. The new generation makes them drop
// those pointers at their next FaceFor call, before one is used.
void Font::SetCjkFacePath(std::string path) {
    CjkFace& cjk = Cjk();
    cjk.path = std::move(path);
    cjk.face.reset();
    cjk.loaded = false;
    ++cjk.generation;
}

// FreeType returns index 0 for a character the face does not map.
bool Font::_HasGlyph(char32_t cp) const { return _face && FT_Get_Char_Index(_face->face, cp) != 0; }

void Font::_SyncChain() {
    const int generation = Cjk().generation;
    if (_chainGeneration == generation) return;
    _chainGeneration = generation;
    // Glyphs already in the atlas stay there unused; a path change is rare.
    _faceOf.clear();
    _advances.clear();
    _glyphs.clear();
}

Font* Font::FaceFor(char32_t cp) {
    if (!_face) return this;
    _SyncChain();
    if (auto it = _faceOf.find(cp); it != _faceOf.end()) return it->second;
    Font* found = this;
    if (!_HasGlyph(cp)) {
        // Building this array loads both faces, so the CJK file is read at the first code point
        // this face lacks, even if Default() has it. The raw pointer cached below is kept alive by
        // the statics behind these two functions.
        const std::shared_ptr<Font> chain[] = {Default(), DefaultCjk()};
        for (const std::shared_ptr<Font>& f : chain)
            if (f && f.get() != this && f->_HasGlyph(cp)) {
                found = f.get();
                break;
            }
    }
    _faceOf.emplace(cp, found);
    return found;
}

bool Font::_SetSize(int size) {
    if (!_face) return false;
    size = std::clamp(size, 1, kMaxPixelSize);
    // The size belongs to the face, which several fonts may borrow, so it has to be set before
    // each load; this check makes the repeated call cheap.
    if (_face->size == size) return true;
    if (FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(size)) != 0) return false;
    _face->size = size;
    return true;
}

// Code points above U+FFFF take a surrogate pair, so U+1F600 counts 2 and 'A' counts 1.
int Font::Utf16Length(std::string_view utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size();) n += NextCodePoint(utf8, i) > 0xFFFF ? 2 : 1;
    return n;
}

// A fixed-advance font with advance 0.5 at size 24 gives 12 pixels, or 24 for a code point above
// U+FFFF.
float Font::Advance(char32_t cp, int size) {
    size = _Size(size);
    if (!_face) return CharacterAdvance(size) * (cp > 0xFFFF ? 2.0f : 1.0f);
    if (size <= 0) return 0;
    // Must come before the cache lookup, since FaceFor is what empties _advances after a path
    // change.
    Font* src = FaceFor(cp);
    const std::uint64_t key = Key(cp, size);
    if (auto it = _advances.find(key); it != _advances.end()) return it->second;
    float adv = 0;
    const int at = std::min(size, kMaxPixelSize);
    // linearHoriAdvance is in 16.16 fixed point, hence the 65536. A size of 1024 is measured at
    // 512 and doubled. If loading fails, the advance stays 0 and is cached as such.
    if (src->_SetSize(at) && FT_Load_Char(src->_face->face, cp, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
        adv = static_cast<float>(src->_face->face->glyph->linearHoriAdvance) / 65536.0f * static_cast<float>(size) / static_cast<float>(at);
    _advances.emplace(key, adv);
    return adv;
}

float Font::LineHeight(int size) {
    size = _Size(size);
    if (!_face) return lineHeight * static_cast<float>(size);
    const FT_Face f = _face->face;
    // Face metrics are in font units: a height of 2384 with 2048 units per em at size 16 gives
    // 18.625 pixels.
    return static_cast<float>(f->height) / static_cast<float>(f->units_per_EM) * static_cast<float>(size);
}

float Font::Ascent(int size) {
    size = _Size(size);
    if (!_face) return LineHeight(size) * 0.8f;
    return static_cast<float>(_face->face->ascender) / static_cast<float>(_face->face->units_per_EM) * static_cast<float>(size);
}

float Font::Descent(int size) {
    size = _Size(size);
    if (!_face) return LineHeight(size) * 0.2f;
    // FreeType's descender is normally negative, below the baseline, so the sign is flipped.
    return -static_cast<float>(_face->face->descender) / static_cast<float>(_face->face->units_per_EM) * static_cast<float>(size);
}

// A plain sum of advances, with no kerning between pairs.
float Font::TextWidth(std::string_view utf8, int size) {
    float w = 0;
    for (std::size_t i = 0; i < utf8.size();) w += Advance(NextCodePoint(utf8, i), size);
    return w;
}

// The reference survives later insertions into _glyphs, but not the clearing in _SyncChain, so it
// should not be held across a CJK path change.
const Font::Glyph& Font::GetGlyph(char32_t cp, int size) {
    static const Glyph kNone;
    if (!_face || size <= 0) return kNone;
    Font* src = FaceFor(cp);
    const std::uint64_t key = Key(cp, size);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    Glyph g;
    // Must precede the render below: Advance may load into the same glyph slot and would overwrite
    // the bitmap.
    g.advance = Advance(cp, size);
    // Glyphs are drawn at most at kMaxPixelSize; beyond that the atlas would not hold them.
    if (size <= kMaxPixelSize && src->_SetSize(size) &&
        FT_Load_Char(src->_face->face, cp, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        const FT_GlyphSlot slot = src->_face->face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            if (!_atlas) _atlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize);
            // Shelf packing with a one-texel gap, so bilinear reads never reach a neighbour.
            if (_shelfX + w + 1 > kAtlasSize) {
                // Opens a new shelf above the tallest glyph of the current one.
                _shelfX = 0;
                _shelfY += _shelfHeight + 1;
                _shelfHeight = 0;
            }
            if (w + 1 <= kAtlasSize && _shelfY + h + 1 <= kAtlasSize) {
                // With _shelfX at 0, a glyph 10 wide fills columns 1 to 10 and leaves _shelfX at
                // 11. The next starts at column 12, so column 11 stays empty.
                const int x0 = _shelfX + 1, y0 = _shelfY + 1;
                std::span<Color32> px = _atlas->PixelData();
                for (int row = 0; row < h; ++row) {
                    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                    // Bitmap rows run top-down; the atlas is bottom-up.
                    const int ay = y0 + (h - 1 - row);
                    for (int col = 0; col < w; ++col)
                        px[static_cast<std::size_t>(ay) * kAtlasSize + static_cast<std::size_t>(x0 + col)] =
                            Color32{255, 255, 255, src[col]};
                }
                _shelfX += w + 1;
                _shelfHeight = std::max(_shelfHeight, h);
                g.width = w;
                g.height = h;
                g.left = static_cast<float>(slot->bitmap_left);
                g.top = static_cast<float>(slot->bitmap_top);
                const float inv = 1.0f / static_cast<float>(kAtlasSize);
                g.uv = Rect(static_cast<float>(x0) * inv, static_cast<float>(y0) * inv, static_cast<float>(w) * inv,
                            static_cast<float>(h) * inv);
            } else if (!_atlasFullLogged) {
                _atlasFullLogged = true;
                Log::Warningf("font {}: the glyph atlas is full; further glyphs are not drawn", name);
            }
        }
    }
    // Glyphs without pixels are cached too, with width 0 and their advance, so they are not
    // rendered again.
    return _glyphs.emplace(key, g).first->second;
}

void Font::RequestCharactersInTexture(std::string_view utf8, int) {
    for (std::size_t i = 0; i < utf8.size();) _requested.insert(NextCodePoint(utf8, i));
}

nlohmann::json Font::ToJson() const {
    return {{"name", name}, {"fontSize", fontSize}, {"advance", advance}, {"lineHeight", lineHeight}};
}

AssetPtr Font::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    if (IsFontFile(payload)) {
        std::string error;
        auto font = FromFile(std::vector<std::uint8_t>(payload.begin(), payload.end()), context.AssetName(), error);
        if (!font) throw std::runtime_error(error);
        return font;
    }
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    auto font = std::make_shared<Font>();
    font->name = assetjson::String(j, "name", context.AssetName());
    font->fontSize = assetjson::Int(j, "fontSize", 16);
    font->advance = assetjson::Float(j, "advance", 0.5f);
    font->lineHeight = assetjson::Float(j, "lineHeight", 1.2f);
    // The negated comparisons also reject NaN.
    if (font->fontSize <= 0 || !(font->advance > 0) || !(font->lineHeight > 0)) {
        throw std::runtime_error("fontSize, advance and lineHeight must be positive");
    }
    return font;
}

}  // namespace engine
