/*
 * Keeps RGBA pixels in memory and converts them from PNG or JPEG and to PNG. Load calls Decode,
 * which calls LoadImage on an empty texture; LoadImage picks a decoder by the leading bytes and
 * takes over the result only on success. Storage is bottom-up while image files run top-down, so
 * the decoders and the encoder all flip rows. The pixel vector's length is kept at width times
 * height, which the index arithmetic in the pixel accessors relies on.
 */
#include "engine/asset/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <png.h>
#include <turbojpeg.h>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {
namespace {

static_assert(sizeof(Color32) == 4, "pixels are decoded straight into Color32 storage");

// The length test comes first so that a short payload is not read past its end.
bool IsPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// The sides are tested before the product, and in 64 bits, so w * h cannot overflow. The limit
// itself is allowed: 16384x4096 is exactly 67108864 pixels and passes, 16384x4097 is refused.
bool SizeAllowed(std::uint64_t w, std::uint64_t h, std::string& error) {
    if (w == 0 || h == 0 || w > Texture2D::kMaxDimension || h > Texture2D::kMaxDimension ||
        w * h > Texture2D::kMaxPixels) {
        error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    return true;
}

// Decodes into bottom-up RGBA rows.
bool DecodePng(std::span<const std::uint8_t> bytes, int& w, int& h, bool& alpha, std::vector<Color32>& out,
               std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Checked from the header alone, before the pixel buffer is allocated, so a tiny file that
    // claims a huge size costs no memory.
    if (!SizeAllowed(image.width, image.height, error)) {
        error = "bad PNG: " + error;
        png_image_free(&image);
        return false;
    }
    // Must be read before the next line, which requests RGBA output and so would make the flag
    // true for every image.
    alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;  // an alpha channel or a tRNS chunk
    image.format = PNG_FORMAT_RGBA;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    out.assign(static_cast<std::size_t>(w) * h, Color32());
    // A negative stride makes libpng write the top row last, i.e. bottom-up storage.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // libpng releases its own state when this call succeeds, so only the failure path frees the
    // image explicitly.
    if (!png_image_finish_read(&image, nullptr, out.data(), stride, nullptr)) {
        error = std::string("bad PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool DecodeJpeg(std::span<const std::uint8_t> bytes, int& w, int& h, std::vector<Color32>& out, std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "JPEG decoder unavailable";
        return false;
    }
    int subsamp = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsamp,
                                  &colorspace) == 0;
    // Failures from here on only clear ok, so the handle is destroyed once at the end and the
    // error text is copied while the handle still exists. A negative size is raised to 0, which
    // SizeAllowed refuses.
    if (!ok) {
        error = std::string("bad JPEG: ") + tjGetErrorStr2(tj);
    } else if (!SizeAllowed(static_cast<std::uint64_t>(std::max(w, 0)), static_cast<std::uint64_t>(std::max(h, 0)),
                            error)) {
        error = "bad JPEG: " + error;
        ok = false;
    } else {
        out.assign(static_cast<std::size_t>(w) * h, Color32());
        // Any warning (a truncated stream among them) counts as failure: a half image is bad data.
        if (tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()),
                          reinterpret_cast<unsigned char*>(out.data()), w, w * 4, h, TJPF_RGBA,
                          TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
            error = std::string("bad JPEG: ") + tjGetErrorStr2(tj);
            ok = false;
        }
    }
    tjDestroy(tj);
    return ok;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) : mipmap(mipChain) {
    Reinitialize(width, height, format);
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format) {
    _width = std::clamp(width, 0, kMaxDimension);
    _height = std::clamp(height, 0, kMaxDimension);
    _format = format;
    // RGB24 pixels carry alpha 255 from the start; SetPixel32 and SetPixels32 force it again on
    // each write. Code writing through PixelData has to keep this rule itself.
    Color32 fill = format == TextureFormat::RGB24 ? Color32(0, 0, 0, 255) : Color32(0, 0, 0, 0);
    _pixels.assign(static_cast<std::size_t>(_width) * _height, fill);
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Also guards the clamps below, whose upper bound would be -1 on an empty texture. On a 4
    // pixel wide one, x = 9 reads column 3.
    if (_pixels.empty()) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    if (_format == TextureFormat::RGB24) c.a = 255;
    _pixels[static_cast<std::size_t>(y) * _width + x] = c;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    // A 4x2 texture takes exactly 8 pixels. The test precedes the copy, so a refused call leaves
    // no partial write.
    if (pixels.size() != _pixels.size()) return false;
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
    if (_format == TextureFormat::RGB24) {
        for (auto& p : _pixels) p.a = 255;
    }
    return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string& error) {
    int w = 0, h = 0;
    bool alpha = false;
    // Decoding goes into locals; the members are assigned only after success, which is what leaves
    // the texture untouched on failure.
    std::vector<Color32> pixels;
    bool ok = false;
    if (IsPng(bytes)) {
        ok = DecodePng(bytes, w, h, alpha, pixels, error);
    } else if (IsJpeg(bytes)) {
        ok = DecodeJpeg(bytes, w, h, pixels, error);
    } else {
        error = "not a PNG or JPEG image";
    }
    if (!ok) return false;
    _width = w;
    _height = h;
    // DecodeJpeg reports no alpha, so a JPEG becomes RGB24, as does a PNG without transparency.
    // Both libraries fill the missing alpha with 255, matching what RGB24 promises.
    _format = alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    _pixels = std::move(pixels);
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    // An empty result means there was nothing to encode or that libpng failed; no reason is given.
    if (_pixels.empty()) return out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(_width);
    image.height = static_cast<png_uint_32>(_height);
    image.format = PNG_FORMAT_RGBA;
    // Negative because storage begins with the bottom row while PNG begins with the top one: a 4
    // pixel wide image has a stride of -16.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    png_alloc_size_t size = 0;
    // With a null buffer this pass only measures; the second call writes into a buffer of that
    // size.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, _pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return out;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, _pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        out.clear();
        return out;
    }
    // Trims the buffer to the byte count the second call reported.
    out.resize(size);
    return out;
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    auto tex = std::make_shared<Texture2D>(0, 0);
    if (!tex->LoadImage(bytes, error)) return nullptr;
    return tex;
}

AssetPtr Texture2D::Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext&) {
    std::string error;
    // Decode reports failure through null and a reason, which Load passes on as an exception. The
    // two flags come from the meta, not from the image.
    auto tex = Decode(payload, error);
    if (!tex) throw std::runtime_error(error);
    tex->readable = assetjson::Bool(meta, "readable", true);
    tex->mipmap = assetjson::Bool(meta, "mipmap", false);
    return tex;
}

}  // namespace engine
