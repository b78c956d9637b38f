/*
 * Checks that AudioClip decodes generated WAV data, refuses malformed input with an error message,
 * and guards direct creation and sample access. The decode tests take their input from MakeWav,
 * whose known ramp lets them check sample values as well as sizes. Counts and offsets are in
 * frames, while Data() holds interleaved samples, so its size is frames times channels.
 */
#include "engine/asset/AudioClip.h"

#include <gtest/gtest.h>

#include "AssetTestData.h"

using namespace engine;
using gh::test::Bytes;

namespace {

TEST(AudioClip, DecodesWavLengthAndFormat) {
    struct Case {
        int frames, channels, rate;
        float seconds;
    };
    // Length is frames / rate whatever the channel count: 11025 frames at 22050 Hz last 0.5 s,
    // though stereo makes 22050 samples. A WAV with no frames is still a valid clip.
    for (const Case& c : std::vector<Case>{{44100, 1, 44100, 1.0f}, {11025, 2, 22050, 0.5f}, {0, 1, 8000, 0.0f},
                                           {24000, 6, 48000, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames x" + std::to_string(c.channels));
        std::string error;
        auto clip = AudioClip::Decode(gh::test::MakeWav(c.frames, c.channels, c.rate), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_FLOAT_EQ(clip->Length(), c.seconds);
        EXPECT_EQ(clip->Samples(), c.frames);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.rate);
        ASSERT_EQ(clip->Data().size(), static_cast<std::size_t>(c.frames) * c.channels);
        // The clip without frames has no samples to index.
        if (c.frames > 1) {
            // MakeWav writes (i % 64) * 256 - 8192 as 16-bit samples.
            EXPECT_FLOAT_EQ(clip->Data()[0], -8192.0f / 32768.0f);
            EXPECT_FLOAT_EQ(clip->Data()[1], (256.0f - 8192.0f) / 32768.0f);
        }
    }
}

TEST(AudioClip, BadDataIsRefused) {
    const Bytes wav = gh::test::MakeWav(1000, 1, 8000);
    Bytes lyingHeader = wav;  // channel count 0
    // The 16-bit channel count sits at bytes 22 and 23: 12 bytes of RIFF header, 8 of chunk header
    // and 2 of format tag come first.
    lyingHeader[22] = 0;
    lyingHeader[23] = 0;
    for (const auto& [what, bytes] : std::vector<std::pair<std::string, Bytes>>{
             {"empty", {}},
             {"text", gh::test::ToBytes("definitely not audio at all, just words")},
             {"header cut", Bytes(wav.begin(), wav.begin() + 20)},
             {"zero channels", lyingHeader}}) {
        SCOPED_TRACE(what);
        // Declared per case, so a message from an earlier case cannot satisfy the check.
        std::string error;
        EXPECT_EQ(AudioClip::Decode(bytes, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST(AudioClip, CreateAndSampleAccess) {
    auto clip = AudioClip::Create("tone", 4, 2, 8000);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "tone");
    EXPECT_FLOAT_EQ(clip->Length(), 0.0005f);
    // Four floats are two stereo frames. In a clip of 4 frames they fit exactly at offset 2, but
    // at offset 3 they would need a fifth frame.
    const std::vector<float> two = {0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_TRUE(clip->SetData(two, 2));
    EXPECT_FALSE(clip->SetData(two, 3)) << "would run past the end";
    EXPECT_FALSE(clip->SetData(two, -1));
    std::vector<float> out(4);
    EXPECT_TRUE(clip->GetData(out, 2));
    EXPECT_EQ(out, two);
    EXPECT_FALSE(clip->GetData(out, 3));
    // Samples before the offset keep their initial zero, and the refused calls wrote nothing
    // there.
    EXPECT_EQ(clip->Data()[0], 0.0f);

    // Six samples in two channels are 3 frames, which at 3 Hz last one second.
    const std::vector<float> stereo = {0.5f, -0.5f, 0.25f, -0.25f, 1, -1};
    auto fromSamples = AudioClip::Create("s", stereo, 2, 3);
    ASSERT_TRUE(fromSamples);
    EXPECT_EQ(fromSamples->Samples(), 3);
    EXPECT_FLOAT_EQ(fromSamples->Length(), 1.0f);
    EXPECT_EQ(fromSamples->Data(), stereo);
    EXPECT_FALSE(AudioClip::Create("odd", std::vector<float>(5), 2, 8000)) << "not whole frames";

    EXPECT_FALSE(AudioClip::Create("bad", 10, 0, 8000));
    EXPECT_FALSE(AudioClip::Create("bad", 10, 1, 0));
    EXPECT_FALSE(AudioClip::Create("bad", -1, 1, 8000));
    // 2^30 frames times 16 channels is 2^34 samples, a product that does not fit in 32 bits.
    EXPECT_FALSE(AudioClip::Create("bad", 1 << 30, 16, 48000)) << "over the sample cap";
}

}  // namespace
