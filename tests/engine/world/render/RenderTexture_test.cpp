#include "engine/world/render/RenderTexture.h"

#include "../WorldTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/world/render/Camera.h"

using namespace engine;

namespace {

class RenderTextureTest : public worldtest::WorldTest {
protected:
    ~RenderTextureTest() override { RenderTexture::SetActive(nullptr); }
};

TEST_F(RenderTextureTest, ReadPixelsFromTheActiveTargetGivesItsCamerasClearColour) {
    auto rt = RenderTexture::Create(8, 4, 16);
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->targetTexture = rt;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(1, 0, 0, 0.5f);
    Texture2D image(8, 4, TextureFormat::RGB24);
    RenderTexture::SetActive(rt.get());
    RenderTexture::ReadPixels(image, Rect(0, 0, 8, 4), 0, 0);
    EXPECT_EQ(image.GetPixel32(0, 0), (Color32{255, 0, 0, 255}));  // RGB24 is opaque
    EXPECT_EQ(image.GetPixel32(7, 3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(rt->Contents(), Color(1, 0, 0, 0.5f));
}

TEST_F(RenderTextureTest, ReadPixelsCopiesOnlyTheOverlapOfSourceAndImage) {
    auto rt = RenderTexture::Create(4, 4);
    rt->Fill(Color::white());
    RenderTexture::SetActive(rt.get());
    Texture2D image(6, 6);
    RenderTexture::ReadPixels(image, Rect(2, 2, 4, 4), 1, 1);  // only 2x2 of the source exists
    EXPECT_EQ(image.GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(image.GetPixel32(2, 2), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(image.GetPixel32(3, 3), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(image.GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
    // Rects a script may pass that no int holds copy what overlaps the image.
    const std::pair<Rect, Color32> far[] = {{Rect(-1e30f, -1e30f, 2e30f, 2e30f), Color32{0, 0, 0, 0}},
                                            {Rect(1e30f, 0, 4, 4), Color32{0, 0, 0, 0}},
                                            {Rect(0, 0, 1e30f, 1e30f), Color32{255, 255, 255, 255}}};
    for (const auto& [rect, expected] : far) {
        Texture2D other(2, 2);
        RenderTexture::ReadPixels(other, rect, 0, 0);
        EXPECT_EQ(other.GetPixel32(1, 1), expected) << rect.x << " " << rect.width;
    }
}

TEST_F(RenderTextureTest, DepthOrNothingClearsLeaveTheTargetAsItWas) {
    auto rt = RenderTexture::Create(2, 2);
    rt->Fill(Color::green());
    Camera* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->targetTexture = rt;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->backgroundColor = Color::red();
    cam->Render();
    EXPECT_EQ(rt->Contents(), Color::green());
}

TEST_F(RenderTextureTest, ActiveTargetIsAHandleThatForgetsADestroyedTexture) {
    auto rt = RenderTexture::Create(2, 2);
    RenderTexture::SetActive(rt.get());
    EXPECT_EQ(RenderTexture::GetActive(), rt.get());
    Destroy(rt.get());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, SizesAreClampedToWhatATextureCanHold) {
    auto rt = RenderTexture::Create(0, 1 << 20);
    EXPECT_EQ(rt->Width(), 1);
    EXPECT_EQ(rt->Height(), RenderTexture::kMaxDimension);
}

}  // namespace
