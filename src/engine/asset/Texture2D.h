#pragma once
// Texture2D: a texture with its pixels in memory (nothing is uploaded anywhere; the host is
// headless). Pixels are RGBA8, row by row from the bottom row up, so (0, 0) is the lower-left
// corner. An RGB24 texture stores alpha 255. PNG and JPEG bytes decode into a texture of the
// image's size; EncodeToPNG writes one back. Decoders refuse images past kMaxPixels.
//
// Ownership: shared_ptr (bundles, sprites and materials share textures).
// Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"

namespace engine {

class AssetLoadContext;

enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

class Texture2D : public Texture {
public:
    static constexpr const char* kAssetType = "texture";
    static constexpr int kMaxDimension = 16384;
    static constexpr std::uint64_t kMaxPixels = 64ull << 20;

    // Whether scripts may read the pixels and whether a mip chain is wanted (kept as state).
    bool readable = true;
    bool mipmap = false;

    // A texture of that size, every pixel clear (RGB24: opaque black). Sizes are clamped to
    // [0, kMaxDimension].
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    const char* TypeName() const override { return "Texture2D"; }

    int Width() const override { return _width; }
    int Height() const override { return _height; }
    TextureFormat Format() const { return _format; }

    // Coordinates outside the texture are clamped to its edge; an empty texture reads clear.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color::FromColor32(GetPixel32(x, y)); }
    // Writes outside the texture are ignored.
    void SetPixel32(int x, int y, Color32 c);
    void SetPixel(int x, int y, Color c) { SetPixel32(x, y, c.ToColor32()); }
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    // The pixels in place, for renderers writing many at once (width * height, bottom row first).
    std::span<Color32> PixelData() { return _pixels; }
    // False (nothing changed) when the count is not width * height.
    bool SetPixels32(std::span<const Color32> pixels);
    // New size and format; the pixels are cleared.
    void Reinitialize(int width, int height, TextureFormat format);
    // Kept for API parity: uploads are a no-op headless. Counts calls for tests of callers.
    void Apply() { ++_applyCount; }
    int ApplyCount() const { return _applyCount; }

    // Replaces size and pixels from PNG or JPEG bytes. False (texture unchanged, reason in
    // error) when the bytes are no decodable image.
    bool LoadImage(std::span<const std::uint8_t> bytes, std::string& error);
    std::vector<std::uint8_t> EncodeToPNG() const;

    // A new texture from PNG or JPEG bytes, or null with the reason in error.
    static std::shared_ptr<Texture2D> Decode(std::span<const std::uint8_t> bytes, std::string& error);
    // Loader for the "texture" type (meta: "readable", "mipmap").
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    int _applyCount = 0;
    std::vector<Color32> _pixels;
};

}  // namespace engine
