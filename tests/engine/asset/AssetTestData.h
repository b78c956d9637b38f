#pragma once
// Test data for the asset tests, made with the codec libraries themselves (libzip, libpng,
// libturbojpeg, libsndfile) rather than with the code under test.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color32.h"

namespace gh::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A zip archive with these entries, in order; deflated when asked.
Bytes MakeZip(const std::vector<std::pair<std::string, Bytes>>& entries, bool deflate = false);

// Pixel colour at (x, y) with y counted from the TOP row, as image files store them.
using PixelFn = std::function<engine::Color32(int x, int yFromTop)>;
Bytes MakePng(int width, int height, const PixelFn& pixel, bool alpha = true);
Bytes MakeJpeg(int width, int height, const PixelFn& pixel, int quality = 95);
// A 16-bit PCM WAV of `frames` frames.
Bytes MakeWav(int frames, int channels, int rate);

// Overwrites the little-endian field at `offset` from the start of the zip header (local
// "PK\3\4" or central "PK\1\2") of the entry named entryName. Returns false when not found.
bool PatchZipHeader(Bytes& zip, bool central, const std::string& entryName, std::size_t offset, std::uint32_t value,
                    int width = 4);

}  // namespace gh::test
