/*
 * Builds silent WAV data in memory and reads its duration back, then damages a valid buffer to see
 * which bytes are refused. An unreadable header gives no value, which differs from the valid
 * length 0.
 */
#include "engine/device/WavFile.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(WavFile, SilenceReadsBackItsLength) {
    for (int ms : {0, 1, 250, 1500, 60000}) {
        SCOPED_TRACE(ms);
        auto bytes = WavFile::Silence(ms);
        // The division comes before the doubling, so only whole two-byte samples are counted after
        // the 44-byte header.
        EXPECT_EQ(44u + std::size_t(ms) * WavFile::kSampleRate / 1000 * 2, bytes.size());
        EXPECT_EQ(ms, WavFile::DurationMs(bytes));
    }
    EXPECT_EQ(0, WavFile::DurationMs(WavFile::Silence(-5)));
}

TEST(WavFile, DamagedOrForeignBytesHaveNoLength) {
    auto good = WavFile::Silence(100);
    auto truncatedHeader = std::vector<std::uint8_t>(good.begin(), good.begin() + 30);
    auto notPcm = good;
    notPcm[20] = 3;  // IEEE float
    auto noFmt = good;
    noFmt[12] = 'x';  // the format chunk gets an unknown name
    auto hugeChunk = good;
    // The format chunk now claims 0xffffffff bytes, which would wrap a 32-bit offset if simply
    // added.
    hugeChunk[16] = 0xff, hugeChunk[17] = 0xff, hugeChunk[18] = 0xff, hugeChunk[19] = 0xff;
    const std::vector<std::uint8_t> cases[] = {{}, {'R', 'I', 'F', 'F'}, truncatedHeader, notPcm, noFmt, hugeChunk};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(WavFile::DurationMs(cases[i]).has_value());
    }
    // A short data chunk counts what is there.
    auto cut = std::vector<std::uint8_t>(good.begin(), good.begin() + 44 + 1600);
    // The header still promises 100 ms, but 1600 bytes are 800 samples, or 50 ms.
    EXPECT_EQ(50, WavFile::DurationMs(cut));
}

}  // namespace
}  // namespace engine
