/*
 * Compares a rendered image with a stored PNG, pixel by pixel and within a tolerance. In update
 * mode it writes the reference instead and compares nothing. When the reference is missing, or
 * differs in size or pixels, the rendered image is saved beside the test run for inspection.
 */
#include "GoldenImage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

namespace gh::test {
namespace {

// The stream state covers opening as well as writing: if the file cannot be opened, the write does
// nothing and the result is false.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Describe(engine::Color32 c) { return fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

}  // namespace

bool UpdatingGoldens() {
    const char* update = std::getenv("GAMEHOST_UPDATE_GOLDEN");
    // Only the exact value 1 switches updating on; an unset variable or another value such as
    // "true" leaves it off.
    return update && std::string(update) == "1";
}

::testing::AssertionResult MatchesGolden(const engine::Texture2D& image, const std::string& referencePath, int tolerance) {
    const std::vector<std::uint8_t> png = image.EncodeToPNG();
    if (UpdatingGoldens()) {
        if (!WriteFile(referencePath, png)) return ::testing::AssertionFailure() << "cannot write " << referencePath;
        return ::testing::AssertionSuccess();
    }
    // Only the stem is kept, so refs/hud.png becomes hud.actual.png in the working directory and
    // the reference is not overwritten.
    const std::string actual = std::filesystem::path(referencePath).stem().string() + ".actual.png";
    std::ifstream in(referencePath, std::ios::binary);
    if (!in) {
        WriteFile(actual, png);
        return ::testing::AssertionFailure() << "no reference " << referencePath
                                             << " (run with GAMEHOST_UPDATE_GOLDEN=1 to write it)";
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto reference = engine::Texture2D::Decode(bytes, error);
    if (!reference) return ::testing::AssertionFailure() << referencePath << ": " << error;
    // Must come before the loop, which uses the image's coordinates to read the reference too.
    if (reference->Width() != image.Width() || reference->Height() != image.Height()) {
        WriteFile(actual, png);
        return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height() << ", reference "
                                             << reference->Width() << "x" << reference->Height();
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const engine::Color32 a = image.GetPixel32(x, y), b = reference->GetPixel32(x, y);
            // The limit is inclusive and applies to each channel separately. With a tolerance of
            // 2, 100 against 102 matches and 100 against 103 does not.
            const bool same = std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
                              std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
            if (same) continue;
            // The old count is tested, so only the first mismatch in row order is described while
            // the rest are just counted.
            if (differing++ == 0) first = fmt::format("pixel ({}, {}) is {}, reference {}", x, y, Describe(a), Describe(b));
        }
    if (differing == 0) return ::testing::AssertionSuccess();
    WriteFile(actual, png);
    return ::testing::AssertionFailure() << referencePath << ": " << differing << " pixels differ by more than "
                                         << tolerance << "; first " << first << " (rendered image: " << actual << ")";
}

}  // namespace gh::test
