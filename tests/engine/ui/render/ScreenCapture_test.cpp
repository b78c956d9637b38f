/*
 * Captures the screen to a file and to a texture, with a red square in the middle as the known
 * picture. A file capture is accepted at once but written when the frame ends, while a texture
 * capture renders during the call. The writable directory points to a temporary one for the length
 * of each test.
 */
#include "engine/ui/render/ScreenCapture.h"

#include <gtest/gtest.h>

#include "../UiTestUtil.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class ScreenCaptureTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Paths::SetWritableDir(tmp.path());
        Image* img = MakeImage(CanvasObject(), "Red", {0, 0}, {100, 100});
        img->SetColor(Color::red());
    }
    void TearDown() override {
        // The engine shuts down while the writable directory is still the temporary one; the path
        // is reset after that.
        UiTest::TearDown();
        Paths::Reset();
    }
    gh::test::TempDir tmp{"screencapture"};
};

TEST_F(ScreenCaptureTest, AScriptsCaptureIsWrittenAtTheEndOfTheFrameInsideTheDataDirectory) {
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot("shots/one.png"));
    EXPECT_FALSE(Files::Exists(tmp.Path("shots/one.png"))) << "not before the frame ends";
    engine->Frame();
    auto bytes = Files::ReadAllBytes(tmp.Path("shots/one.png"));
    ASSERT_TRUE(bytes);
    std::string error;
    auto pic = Texture2D::Decode(*bytes, error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(pic->Width(), 1280);
    // The square covers 590..690 by 310..410, so the centre is red and (10, 10) shows the black
    // background.
    EXPECT_EQ(pic->GetPixel32(640, 360), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pic->GetPixel32(10, 10), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(log.Contains("screenshot written to " + tmp.Path("shots/one.png"), LogType::Log)) << log.Dump();
}

TEST_F(ScreenCaptureTest, PathsOutsideTheDataDirectoryAreRefused) {
    for (const char* bad : {"/tmp/x.png", "../x.png", "a/../../x.png", "c:x.png", "a\\x.png", ""}) {
        // Cleared each round so that every path has to produce its own error.
        log.Clear();
        EXPECT_FALSE(ScreenCapture::CaptureScreenshot(bad)) << bad;
        EXPECT_TRUE(log.Contains("is no relative path inside the writable data directory", LogType::Error)) << bad;
    }
    // A refused capture must not stay queued, so a frame is run before looking for the file.
    engine->Frame();
    EXPECT_FALSE(Files::Exists(tmp.Path("x.png")));
}

TEST_F(ScreenCaptureTest, ATextureCaptureRendersNowFromTheCurrentUi) {
    auto tex = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->GetPixel32(640, 360), (Color32{255, 0, 0, 255}));
}

}  // namespace
