// Scripts make render textures and give cameras their targets; a texture lives while a
// script or a camera holds it.
#include <gtest/gtest.h>

#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/world/render/Camera.h"
#include "engine/world/render/RenderTexture.h"
#include "net/ThirdChannel.h"
#include "script/ScriptHostFixture.h"

namespace gh::test {
namespace {

// Each test starts with one camera, made by a script and also held here as a C++ pointer. Tests
// can then compare what the script reads with what the engine really holds.
class RenderTextureBindTest : public ScriptHostFixture {
protected:
    void SetUp() override {
        ScriptHostFixture::SetUp();
        Start({{"Main", "function main() end"}});
        ASSERT_EQ("", Run("cam = GameObject('Cam'):AddComponent(Camera)"));
        camera = engine::GameObject::Find("Cam")->GetComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr);
    }
    // Two full collections, since an object with a finalizer is freed only in the cycle after the
    // one that finalizes it.
    void Collect() { ASSERT_EQ("", Run("collectgarbage() collectgarbage()")); }

    engine::Camera* camera = nullptr;
};

TEST_F(RenderTextureBindTest, ACameraRendersIntoATextureAScriptMade) {
    // The arguments are width, height and depth bits. The depth may be left out and is then 0.
    ASSERT_EQ("", Run("rt = RenderTexture(128, 64, 24) cam.targetTexture = rt"));
    EXPECT_EQ(128, Eval("rt.width").AsInt());
    EXPECT_EQ(64, Eval("rt.height").AsInt());
    EXPECT_EQ(24, Eval("rt.depth").AsInt());
    EXPECT_EQ(0, Eval("RenderTexture(8, 8).depth").AsInt());
    // Equality here means identity: reading the property must give the script's own texture, not a
    // second object wrapping it.
    EXPECT_TRUE(Eval("cam.targetTexture == rt").AsBool()) << "the same object comes back";
    ASSERT_NE(camera->targetTexture, nullptr);
    EXPECT_EQ(128, camera->targetTexture->Width());
    ASSERT_EQ("", Run("cam.targetTexture = nil"));
    EXPECT_EQ(camera->targetTexture, nullptr);
    EXPECT_TRUE(Eval("cam.targetTexture == nil").AsBool());
}

TEST_F(RenderTextureBindTest, ATextureLivesWhileAScriptOrACameraHoldsIt) {
    // Given to the camera, then dropped by the script: the camera keeps it.
    ASSERT_EQ("", Run("local rt = RenderTexture(32, 16) cam.targetTexture = rt"));
    Collect();
    // A weak pointer watches the texture without holding it, so the test does not itself keep
    // alive what it wants to see released.
    std::weak_ptr<engine::RenderTexture> kept = camera->targetTexture;
    ASSERT_FALSE(kept.expired());
    EXPECT_EQ(16, Eval("cam.targetTexture.height").AsInt());
    // Dropped by both: it goes.
    ASSERT_EQ("", Run("cam.targetTexture = nil"));
    // Collecting is needed although the camera has let go, because the Eval above read the texture
    // into Lua, and that reference holds it until it is collected.
    Collect();
    EXPECT_TRUE(kept.expired());

    // Held by the script only: it lives until the script lets go.
    ASSERT_EQ("", Run("held = RenderTexture(4, 4) cam.targetTexture = held cam.targetTexture = nil"));
    Collect();
    EXPECT_EQ(4, Eval("held.width").AsInt());
    // Putting the texture back on the camera for a moment is how the test gets a pointer to it.
    // The next step clears both holders in one go.
    ASSERT_EQ("", Run("cam.targetTexture = held"));
    std::weak_ptr<engine::RenderTexture> scriptOnly = camera->targetTexture;
    ASSERT_EQ("", Run("cam.targetTexture = nil held = nil"));
    Collect();
    EXPECT_TRUE(scriptOnly.expired());
}

TEST_F(RenderTextureBindTest, ARawImageShowingATextureAScriptMadeKeepsIt) {
    // The `local` ends with the chunk, so after Collect the image alone keeps the texture alive.
    ASSERT_EQ("", Run("image = GameObject('Portrait'):AddComponent(RawImage) "
                      "local rt = RenderTexture(64, 32, 16) image.texture = rt"));
    Collect();
    EXPECT_EQ(32, Eval("image.texture.height").AsInt());
    // texelSize is one over the size in pixels, here 1/64 for a width of 64. That is a power of
    // two, so comparing exactly is sound.
    EXPECT_TRUE(Eval("image.texture.texelSize.x == 1 / 64").AsBool());
    ASSERT_EQ("", Run("cam.targetTexture = image.texture"));
    EXPECT_TRUE(Eval("cam.targetTexture == image.texture").AsBool());
    ASSERT_EQ("", Run("image.texture = nil"));
    EXPECT_TRUE(Eval("image.texture == nil").AsBool());
}

TEST_F(RenderTextureBindTest, BadSizesAndDepthsAreScriptErrors) {
    struct Case {
        const char* code;
        const char* error;
    };
    // The rows cover a zero side, a side of 16385, a depth of 8, a missing argument, and wrong
    // types for both a size and the camera's target.
    const Case cases[] = {
        {"RenderTexture(0, 4)", "no size"},
        {"RenderTexture(4, 16385)", "no size"},
        {"RenderTexture(4, 4, 8)", "depth 8"},
        {"RenderTexture(4)", "2 or 3 arguments"},
        {"RenderTexture(4, 'x')", "number expected"},
        {"cam.targetTexture = 5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string error = Run(c.code);
        EXPECT_NE("", error);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // After all the failed calls, the last of which assigned a number, the camera must still have
    // no target.
    EXPECT_EQ(camera->targetTexture, nullptr);
}

TEST_F(RenderTextureBindTest, AShareCameraMadeByScriptsGivesTheSharePicture) {
    // The channel's state is static, so it is reset here and again at the end, keeping this
    // configuration from other tests.
    host::ThirdChannel::Reset();
    host::ThirdChannel::LoadConfig(R"({"openInviteRoom":true})");
    host::ThirdChannel::Init();
    // The camera sits below NameCanvas and clears to one solid colour with nothing to draw. The
    // saved picture should therefore be that colour throughout, in the size of the camera's
    // target.
    ASSERT_EQ("", Run(R"(
        local canvas = GameObject('NameCanvas')
        local camera = GameObject('NameCamera')
        camera.transform:SetParent(canvas.transform)
        local c = camera:AddComponent(Camera)
        c.clearFlags = CameraClearFlags.SolidColor
        c.backgroundColor = Color(0.2, 0.4, 0.6, 1)
        c.targetTexture = RenderTexture(300, 280, 24)
        ThirdChannel.ShareImage('https://g.example/r', 20, 10, 't', 'd', 0))"));
    EXPECT_FALSE(log.Contains("_ShareImage NameCanvas", engine::LogType::Error)) << log.Dump();
    auto bytes = engine::Files::ReadAllBytes(engine::Paths::WritableFile("share.png"));
    ASSERT_TRUE(bytes);
    std::string error;
    auto pic = engine::Texture2D::Decode(*bytes, error);
    ASSERT_TRUE(pic) << error;
    EXPECT_EQ(300, pic->Width());
    EXPECT_EQ(280, pic->Height());
    // The background's parts times 255 give the bytes: 0.2 is 51, 0.4 is 102, 0.6 is 153 and 1 is
    // 255.
    EXPECT_EQ(engine::Color32(51, 102, 153, 255), pic->GetPixel32(0, 0));
    host::ThirdChannel::Reset();
}

}  // namespace
}  // namespace gh::test
