/*
 * Builds small zip, PNG, JPEG and WAV files as byte vectors for tests, and edits header fields in
 * finished zip bytes. The image builders fill a packed pixel buffer from a callback and encode it
 * in memory, while the WAV builder writes a temporary file and reads it back. Codec failures that
 * are checked surface as std::runtime_error. The zip patcher works on raw bytes and recalculates
 * nothing, so a patched archive can contradict its own contents.
 */
#include "AssetTestData.h"

#include <cstring>
#include <stdexcept>

#include <png.h>
#include <sndfile.h>
#include <turbojpeg.h>
#include <zip.h>

#include "support/TempDir.h"
#include "engine/platform/Files.h"

namespace gh::test {

// The sources borrow each entry's bytes instead of copying them, and libzip reads them only in
// zip_close, so `entries` must stay unchanged until then.
Bytes MakeZip(const std::vector<std::pair<std::string, Bytes>>& entries, bool deflate) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* sink = zip_source_buffer_create(nullptr, 0, 0, &err);
    // zip_close gives up the archive's reference to the sink; this extra one keeps the written
    // bytes readable afterwards and is dropped by zip_source_free below.
    zip_source_keep(sink);
    zip_t* za = zip_open_from_source(sink, ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) throw std::runtime_error("zip_open_from_source failed");
    for (const auto& [name, data] : entries) {
        // data() of an empty vector may be null, so an empty entry gets a non-null pointer with
        // length 0.
        zip_source_t* s = zip_source_buffer(za, data.empty() ? "" : (const void*)data.data(), data.size(), 0);
        zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        if (idx < 0) throw std::runtime_error("zip_file_add failed");
        zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    if (zip_close(za) != 0) throw std::runtime_error("zip_close failed");
    zip_source_open(sink);
    zip_source_seek(sink, 0, SEEK_END);
    // The position after seeking to the end is the archive's length.
    Bytes out(static_cast<std::size_t>(zip_source_tell(sink)));
    zip_source_seek(sink, 0, SEEK_SET);
    zip_source_read(sink, out.data(), out.size());
    zip_source_close(sink);
    zip_source_free(sink);
    zip_error_fini(&err);
    return out;
}

Bytes MakePng(int width, int height, const PixelFn& pixel, bool alpha) {
    const int ch = alpha ? 4 : 3;
    Bytes raw(static_cast<std::size_t>(width) * height * ch);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            engine::Color32 c = pixel(x, y);
            // Rows are packed without padding: at width 4 with 3 channels, pixel (1, 2) starts at
            // byte (2 * 4 + 1) * 3 = 27.
            std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * width + x) * ch];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (alpha) p[3] = c.a;
        }
    }
    png_image img;
    // libpng's simplified API needs a zeroed struct with the version set before use.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = width;
    img.height = height;
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the size needed; the second call does the writing.
    // Row stride 0 means tightly packed rows.
    png_image_write_to_memory(&img, nullptr, &size, 0, raw.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, raw.data(), 0, nullptr)) {
        throw std::runtime_error("png write failed");
    }
    out.resize(size);
    return out;
}

Bytes MakeJpeg(int width, int height, const PixelFn& pixel, int quality) {
    Bytes raw(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            engine::Color32 c = pixel(x, y);
            std::uint8_t* p = &raw[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    tjhandle tj = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // The null `jpeg` pointer makes the library allocate the output, which is why it is released
    // with tjFree. 4:4:4 sampling keeps chroma at full resolution.
    if (tjCompress2(tj, raw.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, quality, 0) != 0) {
        tjDestroy(tj);
        throw std::runtime_error("jpeg compress failed");
    }
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

Bytes MakeWav(int frames, int channels, int rate) {
    TempDir dir("wav");
    std::string path = dir.Path("clip.wav");
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("sf_open for writing failed");
    std::vector<short> samples(static_cast<std::size_t>(frames) * channels);
    // A ramp over interleaved samples, from -8192 up to 63 * 256 - 8192 = 7936, repeating every 64
    // samples.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i % 64) * 256 - 8192);
    sf_writef_short(f, samples.data(), frames);
    // Closing completes the header and flushes the data, so it must come before the read.
    sf_close(f);
    auto bytes = engine::Files::ReadAllBytes(path);
    if (!bytes) throw std::runtime_error("cannot read the WAV back");
    return *bytes;
}

bool PatchZipHeader(Bytes& zip, bool central, const std::string& entryName, std::size_t offset, std::uint32_t value,
                    int width) {
    // Central headers start with P K 1 2, local ones with P K 3 4.
    const std::uint8_t sig[4] = {'P', 'K', static_cast<std::uint8_t>(central ? 1 : 3),
                                 static_cast<std::uint8_t>(central ? 2 : 4)};
    const std::size_t nameLenAt = central ? 28 : 26;
    const std::size_t nameAt = central ? 46 : 30;
    // The bound keeps the whole fixed part of a header inside the buffer, so the name length can
    // be read without a further check.
    for (std::size_t i = 0; i + nameAt < zip.size(); ++i) {
        if (std::memcmp(&zip[i], sig, 4) != 0) continue;
        std::size_t len = zip[i + nameLenAt] | (zip[i + nameLenAt + 1] << 8);
        // Signature bytes can also turn up inside entry data, where the length is meaningless; a
        // name that would run past the end is skipped.
        if (i + nameAt + len > zip.size()) continue;
        if (std::string(zip.begin() + i + nameAt, zip.begin() + i + nameAt + len) != entryName) continue;
        // Lowest byte first: 0x7fff0000 is stored as 00 00 ff 7f.
        for (int b = 0; b < width; ++b) zip[i + offset + b] = static_cast<std::uint8_t>(value >> (8 * b));
        return true;
    }
    return false;
}

}  // namespace gh::test
