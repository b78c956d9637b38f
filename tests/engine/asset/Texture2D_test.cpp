/*
 * Checks decoding, encoding and pixel access of textures against small images built in memory.
 * Pattern gives the expected colour of each pixel counted from the top, while the texture counts
 * rows from the bottom, so comparisons flip y. Broken inputs are cut or patched from valid images,
 * and each goes through both Decode, which returns null, and LoadImage, which must leave an
 * existing texture untouched.
 */
#include "engine/asset/Texture2D.h"

#include <gtest/gtest.h>

#include "AssetTestData.h"

using namespace engine;
using gh::test::Bytes;

namespace {

// Distinct colour per pixel, y from the top as image files store rows.
Color32 Pattern(int x, int yFromTop) {
    // In the 5x3 image red reaches 160, green 120 and alpha falls to 215, so nothing wraps. In a
    // 16 pixel wide image 40 * 15 = 600 wraps to 88, which does no harm where only refusal is
    // checked.
    return Color32(static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * yFromTop), 128,
                   static_cast<std::uint8_t>(255 - 10 * x));
}

TEST(Texture2D, DecodesPngWithLowerLeftOrigin) {
    const int w = 5, h = 3;
    std::string error;
    auto tex = Texture2D::Decode(gh::test::MakePng(w, h, Pattern), error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->Width(), w);
    EXPECT_EQ(tex->Height(), h);
    EXPECT_EQ(tex->Format(), TextureFormat::RGBA32);
    for (int y = 0; y < h; ++y) {
        // With h = 3, texture row 0 is file row 2.
        for (int x = 0; x < w; ++x) EXPECT_EQ(tex->GetPixel32(x, y), Pattern(x, h - 1 - y)) << x << "," << y;
    }
    EXPECT_EQ(tex->TexelSize(), Vector2(1.0f / w, 1.0f / h));
}

TEST(Texture2D, OpaquePngIsRgb24) {
    std::string error;
    auto tex = Texture2D::Decode(gh::test::MakePng(2, 2, Pattern, false), error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->Format(), TextureFormat::RGB24);
    EXPECT_EQ(tex->GetPixel32(0, 0).a, 255);
}

TEST(Texture2D, DecodesJpeg) {
    // Flat colour blocks survive JPEG's loss closely enough to check placement.
    auto block = [](int, int yFromTop) { return yFromTop < 8 ? Color32(250, 10, 10) : Color32(10, 10, 250); };
    std::string error;
    auto tex = Texture2D::Decode(gh::test::MakeJpeg(16, 16, block), error);
    ASSERT_TRUE(tex) << error;
    EXPECT_EQ(tex->Width(), 16);
    EXPECT_EQ(tex->Format(), TextureFormat::RGB24);
    // Texture row 2 is file row 13 (blue) and row 13 is file row 2 (red). Both lie well away from
    // the colour change at file row 8, where JPEG blurs.
    Color32 bottom = tex->GetPixel32(4, 2), top = tex->GetPixel32(4, 13);
    EXPECT_GT(bottom.b, 200);  // the file's lower rows are blue
    EXPECT_LT(bottom.r, 50);
    EXPECT_GT(top.r, 200);
    EXPECT_EQ(top.a, 255);
}

TEST(Texture2D, EncodePngRoundTrips) {
    Texture2D tex(3, 2);
    // The low alpha matters: multiplying the colour by 4/255 on the way would lose 1, 2, 3.
    tex.SetPixel32(0, 0, Color32(1, 2, 3, 4));
    tex.SetPixel32(2, 1, Color32(250, 251, 252, 253));
    tex.SetPixel(1, 0, Color(1, 0, 0, 1));
    auto png = tex.EncodeToPNG();
    std::string error;
    auto back = Texture2D::Decode(png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->GetPixels32(), tex.GetPixels32());
    EXPECT_EQ(tex.EncodeToPNG(), png) << "encoding is deterministic";
}

TEST(Texture2D, PixelAccessClampsReadsAndIgnoresOutsideWrites) {
    Texture2D tex(2, 2);
    tex.SetPixel32(1, 1, Color32(9, 9, 9, 9));
    // Reads clamp to the nearest edge pixel: (5, 7) becomes (1, 1) and (-3, -3) becomes (0, 0),
    // which is still zero.
    EXPECT_EQ(tex.GetPixel32(5, 7), Color32(9, 9, 9, 9));
    EXPECT_EQ(tex.GetPixel32(-3, -3), Color32(0, 0, 0, 0));
    // A row-by-row index without a range check would put (2, 0) at index 2, which is pixel (0, 1).
    tex.SetPixel32(2, 0, Color32(1, 1, 1, 1));
    tex.SetPixel32(-1, 0, Color32(1, 1, 1, 1));
    for (const auto& p : tex.GetPixels32()) EXPECT_NE(p, Color32(1, 1, 1, 1));
    // The array must hold width * height colours, here 4.
    EXPECT_FALSE(tex.SetPixels32(std::vector<Color32>(3)));
    EXPECT_TRUE(tex.SetPixels32(std::vector<Color32>(4, Color32(5, 5, 5, 5))));

    Texture2D rgb(1, 1, TextureFormat::RGB24);
    rgb.SetPixel32(0, 0, Color32(1, 2, 3, 4));
    EXPECT_EQ(rgb.GetPixel32(0, 0), Color32(1, 2, 3, 255)) << "RGB24 keeps no alpha";
    // An empty texture has no edge pixel to clamp to, so the read gives the default colour.
    EXPECT_EQ(Texture2D(0, 0).GetPixel32(0, 0), Color32());
}

TEST(Texture2D, BadImagesAreRefused) {
    const Bytes png = gh::test::MakePng(4, 4, Pattern);
    const Bytes jpeg = gh::test::MakeJpeg(16, 16, Pattern);
    Bytes wrongCrc = png;
    // After the 8-byte signature come the chunk's length (8-11), type (12-15), data (16-28) and
    // CRC (29-32), so byte 30 changes the checksum and leaves the size fields intact.
    wrongCrc[30] ^= 0xff;  // inside IHDR
    Bytes hugePng = png;   // IHDR width = 0x7fffffff
    // The width is stored big-endian in bytes 16 to 19.
    hugePng[16] = 0x7f, hugePng[17] = hugePng[18] = hugePng[19] = 0xff;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", gh::test::ToBytes("hello")},
        {"png truncated", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"png header only", Bytes(png.begin(), png.begin() + 8)},
        {"png bad crc", wrongCrc},
        {"png absurd width", hugePng},
        {"jpeg truncated", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"jpeg header only", Bytes(jpeg.begin(), jpeg.begin() + 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Texture2D::Decode(c.bytes, error), nullptr);
        EXPECT_FALSE(error.empty());
        Texture2D keep(1, 1);
        keep.SetPixel32(0, 0, Color32(7, 7, 7, 7));
        EXPECT_FALSE(keep.LoadImage(c.bytes, error));
        EXPECT_EQ(keep.Width(), 1) << "a failed load leaves the texture as it was";
        EXPECT_EQ(keep.GetPixel32(0, 0), Color32(7, 7, 7, 7));
    }
}

}  // namespace
