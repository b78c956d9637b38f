/*
 * Renders texts as QR codes and checks the pixels at three levels: buffer size and colours, the
 * position of known modules, and whether a separate decoder reads the same text back. The decoding
 * tests send the pixels through a texture and a PNG file, because the decoder takes a path.
 * Modules gives the code's side length without its quiet zone, and the tests derive pixel
 * positions from it. Failure cases still expect light pixels, with the reason looked up in the
 * fixture's log.
 */
#include "engine/device/QrCode.h"

#include <gtest/gtest.h>

#include <string>

#include "DeviceTestUtil.h"
#include "engine/asset/Texture2D.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

using gh::test::DeviceFixture;

class QrCodeTest : public DeviceFixture {};

TEST_F(QrCodeTest, RendersExactlyTheAskedSizeInTwoColours) {
    // The sizes include a non-square one and a single pixel. A QR code is at least 21 modules
    // wide, so 1x1 cannot show one, yet the buffer must still hold exactly w * h pixels.
    for (auto [w, h] : {std::pair{256, 256}, std::pair{100, 37}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto px = QrCode::Render("https://example.com/invite?room=42", w, h);
        ASSERT_EQ(std::size_t(w) * h, px.size());
        for (Color32 c : px) ASSERT_TRUE(c == QrCode::kDark || c == QrCode::kLight);
    }
    // A zero side gives an empty buffer even though the other side is positive.
    EXPECT_TRUE(QrCode::Render("x", 0, 10).empty());
}

TEST_F(QrCodeTest, QuietZoneIsLightAndFinderPatternsSitInTheCorners) {
    auto m = QrCode::Modules("hello");
    ASSERT_TRUE(m);
    const int total = m->size + 2 * QrCode::kQuietZone;
    // A whole number of pixels per module keeps scaling free of rounding: module column c covers
    // pixels 4c to 4c + 3.
    const int w = total * 4;  // four pixels a module
    auto px = QrCode::Render("hello", w, w);
    // Reads a module by column and by row from the top. The buffer starts with the bottom row, so
    // the row is flipped, and the + 1 samples inside the module instead of on its edge. With 29
    // modules across, w is 116, and row 4 from the top reads pixel row 115 - 17 = 98.
    auto at = [&](int col, int rowFromTop) {
        return px[std::size_t((w - 1 - (rowFromTop * 4 + 1)) * w + col * 4 + 1)];
    };
    // Walks the outermost row and column only; the finder checks below depend on the full width of
    // the quiet zone.
    for (int i = 0; i < total; ++i) {
        EXPECT_EQ(QrCode::kLight, at(i, 0));
        EXPECT_EQ(QrCode::kLight, at(0, i));
    }
    // The top-left module of the code is the dark corner of a finder pattern; the top-right
    // and bottom-left ones too, and the bottom-right one is not part of a finder.
    const int q = QrCode::kQuietZone, n = m->size;
    EXPECT_EQ(QrCode::kDark, at(q, q));
    EXPECT_EQ(QrCode::kDark, at(q + n - 1, q));
    EXPECT_EQ(QrCode::kDark, at(q, q + n - 1));
    EXPECT_EQ(QrCode::kLight, at(q + 1, q + 1));  // the finder's light ring
}

TEST_F(QrCodeTest, AnIndependentDecoderReadsTheText) {
    // The 300 lowercase letters need a far larger code than the short texts, so each module gets
    // fewer of the same 300 pixels.
    const std::string texts[] = {"https://example.com/invite?room=42&from=%E4%BD%A0",
                                 "short", std::string(300, 'z')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Texture2D tex(300, 300);
        ASSERT_TRUE(tex.SetPixels32(QrCode::Render(text, 300, 300)));
        // Each text reuses this path, so the write has to replace the previous image before the
        // decoder opens it.
        const std::string path = tmp.Path("qr.png");
        ASSERT_TRUE(Files::WriteAllBytesAtomic(path, tex.EncodeToPNG()));
        EXPECT_EQ(text, gh::test::DecodeQr(path));
    }
}

TEST_F(QrCodeTest, AMarginKeepsEveryModuleInsideAndTheCodeReadable) {
    struct Case {
        std::string text;
        int size, margin;
    };
    // Margins are in pixels and apply to each side. The last case is the tightest: 150 bytes need
    // at least 45 modules, or 53 with the quiet zone, so the 106 pixels left give at most 2 per
    // module.
    const Case cases[] = {{"short", 256, 20}, {std::string(300, 'u'), 256, 20}, {std::string(150, 'v'), 120, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " bytes, margin " + std::to_string(c.margin));
        auto px = QrCode::Render(c.text, c.size, c.size, c.margin);
        ASSERT_EQ(std::size_t(c.size) * c.size, px.size());
        // The code's own quiet zone lies inside the margin too: the first dark pixel is at
        // least margin + 4 modules in.
        const double module = double(c.size - 2 * c.margin) / (QrCode::Modules(c.text)->size + 2 * QrCode::kQuietZone);
        // The cast rounds down, so a fractional module width never asks for a pixel too many. For
        // 45 modules in the last case, a module is 106 / 53 = 2 pixels and the bound is 7 + 8 =
        // 15.
        const int inner = c.margin + static_cast<int>(QrCode::kQuietZone * module);
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                if (px[std::size_t(y) * c.size + x] == QrCode::kDark) {
                    ASSERT_TRUE(x >= inner && x < c.size - inner && y >= inner && y < c.size - inner) << x << "," << y;
                }
        // Cropping the margin away loses nothing.
        const int cropped = c.size - 2 * c.margin;
        Texture2D tex(cropped + 40, cropped + 40);
        // Adds a fresh light border of 20 pixels per side, so the decoder has contrast around the
        // crop whatever the margin was.
        std::vector<Color32> framed(std::size_t(cropped + 40) * (cropped + 40), QrCode::kLight);
        // Pixel (x, y) of the crop comes from (x + margin, y + margin) in the render and lands at
        // (x + 20, y + 20) in the frame.
        for (int y = 0; y < cropped; ++y)
            for (int x = 0; x < cropped; ++x)
                framed[std::size_t(y + 20) * (cropped + 40) + x + 20] = px[std::size_t(y + c.margin) * c.size + x + c.margin];
        ASSERT_TRUE(tex.SetPixels32(framed));
        const std::string path = tmp.Path("qr-margin.png");
        ASSERT_TRUE(Files::WriteAllBytesAtomic(path, tex.EncodeToPNG()));
        EXPECT_EQ(c.text, gh::test::DecodeQr(path));
    }
    // Two margins of 15 use up all 30 pixels, so no code is drawn and an error is logged.
    auto none = QrCode::Render("x", 30, 30, 15);
    for (Color32 p : none) EXPECT_EQ(QrCode::kLight, p);
    EXPECT_TRUE(log.Contains("leaves no room", LogType::Error));
}

TEST_F(QrCodeTest, TextTooLongForAnyVersionRendersLightWithAnError) {
    // The largest QR version holds 7089 digits and fewer letters, so 8000 characters cannot fit at
    // any setting.
    const std::string huge(8000, 'q');
    EXPECT_FALSE(QrCode::Modules(huge).has_value());
    // Even on failure the caller gets a full 16 * 16 buffer, not an empty one.
    auto px = QrCode::Render(huge, 16, 16);
    ASSERT_EQ(256u, px.size());
    for (Color32 c : px) EXPECT_EQ(QrCode::kLight, c);
    EXPECT_TRUE(log.Contains("does not fit in a QR code", LogType::Error));
}

}  // namespace
}  // namespace engine
