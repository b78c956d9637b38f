// gamehost --screenshot on the scripted-input package: pictures at a frame count and at a game
// time, the same bytes from the same virtual-clock run, a malformed request refused before
// the game starts, and a request the run never reaches reported.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PackageBuilder.h"
#include "boot/AllTypes.h"
#include "engine/asset/Texture2D.h"
#include "engine/platform/Files.h"
#include "integration/StartUpSupport.h"
#include "support/TempDir.h"

namespace gh::test {
namespace {

// Both tests build from the sources that the scripted-input test uses, so the screen has controls
// to show.
const std::string kScreenshotSources = std::string(GH_SOURCE_DIR) + "/tests/inputscript";

// Builds the package once per test in a temporary directory; the runs of one test share it and
// differ in data directory and requests.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RegisterAllTypes();
        gamepack::PackageBuilder::Build(kScreenshotSources, tmp.Path("package"), {});
    }
    // Runs the game for 60 frames on the virtual clock with one --screenshot option per request,
    // and returns the exit code. The output is read after Wait, which returns an exit status only
    // once the reader thread has collected everything.
    int Run(const std::string& data, std::vector<std::string> shots, std::string& out) {
        std::vector<std::string> args{"--package", tmp.Path("package"), "--data", tmp.Path(data), "--virtual-time", "--frames", "60"};
        for (const std::string& s : shots) {
            args.push_back("--screenshot");
            args.push_back(s);
        }
        HostProcess host(args);
        const int code = host.Wait();
        out = host.Output();
        return code;
    }
    // Null means either a missing file or bytes that do not decode, so asserting on the result
    // checks both.
    std::shared_ptr<engine::Texture2D> Read(const std::string& path) {
        auto bytes = engine::Files::ReadAllBytes(path);
        if (!bytes) return nullptr;
        std::string error;
        return engine::Texture2D::Decode(*bytes, error);
    }
    TempDir tmp{"screenshot"};
};

TEST_F(ScreenshotTest, PicturesAtAFrameAndAtAGameTimeShowTheScreen) {
    std::string out;
    const std::string byFrame = tmp.Path("shots/f30.png"), byTime = tmp.Path("shots/half.png");
    ASSERT_EQ(Run("data1", {"f30:" + byFrame, "0.5s:" + byTime}, out), 0) << out;
    EXPECT_NE(out.find("gamehost: screenshot " + byFrame + " (frame 30,"), std::string::npos) << out;
    EXPECT_NE(out.find("gamehost: screenshot " + byTime + " (frame"), std::string::npos) << out;
    auto pic = Read(byFrame);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Width(), 1280);
    EXPECT_EQ(pic->Height(), 720);
    std::set<std::uint32_t> colours;
    // Packs each pixel into one integer without its alpha, so 255,128,0 becomes 0xFF8000 and
    // pixels that differ only in alpha count as one colour.
    for (const engine::Color32 c : pic->GetPixels32()) colours.insert(c.r << 16 | c.g << 8 | c.b);
    EXPECT_GE(colours.size(), 2u) << "the package's controls are drawn over the black screen";
    ASSERT_TRUE(Read(byTime));

    // The same run on the virtual clock gives the same picture.
    const std::string again = tmp.Path("shots/f30-again.png");
    // A plain number asks for a frame just as "f30" does. The separate data directory keeps files
    // saved by the first run from influencing this one.
    ASSERT_EQ(Run("data2", {"30:" + again}, out), 0) << out;
    EXPECT_EQ(engine::Files::ReadAllBytes(byFrame), engine::Files::ReadAllBytes(again));
}

TEST_F(ScreenshotTest, AMalformedRequestStopsTheRunAndAnUnreachedOneIsReported) {
    std::string out;
    // In order: no separator, no frame number, frame zero, a negative frame, an unknown unit, and
    // no path after the colon. Each must end with exit code 2 and a message quoting the request.
    for (const char* bad : {"x.png", "f:x.png", "f0:x.png", "-3:x.png", "2.5q:x.png", "1s:"}) {
        EXPECT_EQ(Run("data", {bad}, out), 2) << bad;
        EXPECT_NE(out.find(std::string("gamehost: --screenshot ") + bad + ": "), std::string::npos) << out;
    }
    // Frame 500 lies beyond the 60-frame run. That is no error for the exit code, which stays 0;
    // only the message tells, and no file appears.
    ASSERT_EQ(Run("data", {"f500:" + tmp.Path("late.png")}, out), 0) << out;
    EXPECT_NE(out.find("--screenshot f500:" + tmp.Path("late.png") + " was not taken: the run ended at frame 60"),
              std::string::npos)
        << out;
    EXPECT_FALSE(engine::Files::Exists(tmp.Path("late.png")));
}

}  // namespace
}  // namespace gh::test
