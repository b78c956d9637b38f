/*
 * Checks render textures as camera targets, as the source of pixel reads and as assets loaded from
 * bundles. No scene is drawn: a target shows a single colour, put there by Fill or by a camera's
 * clear, and ReadPixels copies it from the active target into an image. The bundle tests build a
 * small archive in memory, load textures or templates from it by name, and unload it at the end.
 */
#include "engine/world/render/RenderTexture.h"

#include "../WorldTestUtil.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/core/Destroy.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/world/WorldTypes.h"
#include "engine/world/render/Camera.h"

using namespace engine;

namespace {

class RenderTextureTest : public worldtest::WorldTest {
protected:
    // The active target is static state, so it is cleared here to keep a texture set by one test
    // from staying active after it.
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
    // Nothing here calls Render or runs a frame, so the camera's clear must have reached the
    // target by the time its pixels are read.
    RenderTexture::ReadPixels(image, Rect(0, 0, 8, 4), 0, 0);
    EXPECT_EQ(image.GetPixel32(0, 0), (Color32{255, 0, 0, 255}));  // RGB24 is opaque
    EXPECT_EQ(image.GetPixel32(7, 3), (Color32{255, 0, 0, 255}));
    // The target keeps its alpha of 0.5; only the copy into the RGB24 image loses it.
    EXPECT_EQ(rt->Contents(), Color(1, 0, 0, 0.5f));
}

TEST_F(RenderTextureTest, ReadPixelsCopiesOnlyTheOverlapOfSourceAndImage) {
    auto rt = RenderTexture::Create(4, 4);
    rt->Fill(Color::white());
    RenderTexture::SetActive(rt.get());
    Texture2D image(6, 6);
    // The rect asks for 2 to 6 but the source ends at 4, so two pixels each way are copied. They
    // land on 1 and 2 of the image, and the pixels at 0 and 3 keep their zeros.
    RenderTexture::ReadPixels(image, Rect(2, 2, 4, 4), 1, 1);  // only 2x2 of the source exists
    EXPECT_EQ(image.GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(image.GetPixel32(2, 2), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(image.GetPixel32(3, 3), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(image.GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
    // Rects a script may pass that no int holds copy what overlaps the image.
    const std::pair<Rect, Color32> far[] = {{Rect(-1e30f, -1e30f, 2e30f, 2e30f), Color32{0, 0, 0, 0}},
                                            {Rect(1e30f, 0, 4, 4), Color32{0, 0, 0, 0}},
                                            {Rect(0, 0, 1e30f, 1e30f), Color32{255, 255, 255, 255}}};
    // Converting such floats to int directly is undefined in C++, so clipping has to come first.
    // The first rect does cover the source, but its corner maps to image pixel 0, so pixel 1 still
    // falls far outside the source and stays clear. The last one starts at 0 and covers the whole
    // image.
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
    // Red differs from the green fill, so a colour clear made by mistake would show.
    cam->backgroundColor = Color::red();
    cam->Render();
    EXPECT_EQ(rt->Contents(), Color::green());
}

TEST_F(RenderTextureTest, ActiveTargetIsAHandleThatForgetsADestroyedTexture) {
    auto rt = RenderTexture::Create(2, 2);
    RenderTexture::SetActive(rt.get());
    EXPECT_EQ(RenderTexture::GetActive(), rt.get());
    // The local shared pointer still keeps the object in memory, so the null below comes from its
    // being destroyed, not from its being freed.
    Destroy(rt.get());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, SizesAreClampedToWhatATextureCanHold) {
    // The zero is raised to 1, and 1 << 20 = 1048576 is lowered to the maximum.
    auto rt = RenderTexture::Create(0, 1 << 20);
    EXPECT_EQ(rt->Width(), 1);
    EXPECT_EQ(rt->Height(), RenderTexture::kMaxDimension);
}

// A bundle "rt.ab" holding the given assets (name, type, payload), opened.
std::shared_ptr<AssetBundle> OpenBundle(std::initializer_list<std::tuple<const char*, const char*, const char*>> assets) {
    BundleWriter w("rt.ab");
    for (const auto& [name, type, payload] : assets) w.AddAsset(name, type, std::string_view(payload));
    // Filled in by ToBytes, so a bundle that fails to build reports its reason in the check below.
    // The function may still return null, which callers must assert on.
    std::string error;
    auto b = AssetBundle::LoadFromMemory(w.ToBytes(error), "rt.ab");
    EXPECT_NE(b, nullptr) << error;
    return b;
}

TEST_F(RenderTextureTest, BundlesCarryRenderTexturesAndRefuseBadOnes) {
    // Registration comes before any bundle is opened, so the asset type is known when the texture
    // is loaded.
    RegisterWorldTypes();
    // The problem text is a fragment looked for in the error log, and is used only when the width
    // is 0.
    struct Case {
        const char* payload;
        int width, height, depth;  // width 0: refused
        const char* problem;
    };
    // The depth 4294967312 is 2^32 + 16. Cut to 32 bits it would become the valid 16, so the range
    // must be checked before narrowing. A width of 8.5 is refused, not rounded, and an unknown
    // member is an error, not ignored.
    const Case cases[] = {
        {R"({"width": 640, "height": 360, "depth": 24})", 640, 360, 24, ""},
        {R"({"width": 8, "height": 4})", 8, 4, 0, ""},
        {R"({"height": 4})", 0, 0, 0, "'width' is missing"},
        {R"({"width": 0, "height": 4})", 0, 0, 0, "'width' must be"},
        {R"({"width": 8, "height": 16385})", 0, 0, 0, "'height' must be"},
        {R"({"width": 8.5, "height": 4})", 0, 0, 0, "'width' must be"},
        {R"({"width": 8, "height": 4, "depth": 8})", 0, 0, 0, "'depth' must be 0, 16, 24 or 32"},
        {R"({"width": 8, "height": 4, "depth": 4294967312})", 0, 0, 0, "'depth' must be"},
        {R"({"width": 8, "height": 4, "format": "ARGB32"})", 0, 0, 0, "unknown member 'format'"},
        {R"([8, 4])", 0, 0, 0, "rt.ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        // Emptied for each case, so an error left by an earlier one cannot satisfy the check.
        log.Clear();
        auto bundle = OpenBundle({{"ShareRT", RenderTexture::kAssetType, c.payload}});
        ASSERT_NE(bundle, nullptr);
        auto rt = bundle->LoadAsset<RenderTexture>("ShareRT");
        if (c.width) {
            ASSERT_NE(rt, nullptr) << log.Dump();
            EXPECT_EQ(rt->name, "ShareRT");
            EXPECT_EQ(rt->Width(), c.width);
            EXPECT_EQ(rt->Height(), c.height);
            EXPECT_EQ(rt->Depth(), c.depth);
            EXPECT_EQ(RenderTexture::SharedFrom(rt.get()), rt) << "a loaded one can be shared from a plain pointer";
        } else {
            EXPECT_EQ(rt, nullptr);
            EXPECT_TRUE(log.Contains(c.problem, LogType::Error)) << log.Dump();
        }
        // The next pass opens another bundle under the same name, so this one is unloaded first.
        bundle->Unload(true);
    }
}

TEST_F(RenderTextureTest, ATemplatesCameraRendersIntoTheTextureItNames) {
    RegisterWorldTypes();
    // Templates are registered by a separate call from the world types, and this bundle holds both
    // kinds.
    Template::RegisterAssetType();
    auto bundle = OpenBundle({{"ShareRT", RenderTexture::kAssetType, R"({"width": 64, "height": 32, "depth": 16})"},
                              {"NameCanvas", Template::kAssetType, R"({"name": "NameCanvas", "children": [
                                   {"name": "NameCamera", "components": [{"type": "Camera", "clearFlags": "SolidColor",
                                    "backgroundColor": [1, 0, 0, 1], "targetTexture": {"asset": "ShareRT"}}]}]})"}});
    ASSERT_NE(bundle, nullptr);
    auto t = bundle->LoadAsset<Template>("NameCanvas");
    ASSERT_NE(t, nullptr) << log.Dump();
    GameObject* first = Instantiate(*t);
    // A second instance shows that both cameras point to one texture rather than each getting a
    // copy.
    GameObject* second = Instantiate(*t);
    auto* cam = first->GetTransform()->Find("NameCamera")->GetGameObject()->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->targetTexture, nullptr);
    EXPECT_EQ(cam->targetTexture, bundle->LoadAsset<RenderTexture>("ShareRT")) << "the bundle's asset, shared";
    EXPECT_EQ(cam->targetTexture->Width(), 64);
    EXPECT_EQ(cam->targetTexture->Depth(), 16);
    EXPECT_EQ(second->GetTransform()->Find("NameCamera")->GetGameObject()->GetComponent<Camera>()->targetTexture,
              cam->targetTexture);
    // Rendering clears the target to the camera's colour, so a capture shows it.
    Texture2D image(64, 32, TextureFormat::RGB24, false);
    // Both instances' cameras clear this texture to the same red, so it does not matter which does
    // so last.
    RenderTexture::SetActive(cam->targetTexture.get());
    RenderTexture::ReadPixels(image, Rect(0, 0, 64, 32), 0, 0);
    EXPECT_EQ(image.GetPixel32(63, 31), Color32(255, 0, 0, 255));
    // The instances go before the bundle, because their cameras still use the texture that
    // Unload(true) takes away.
    Destroy(first);
    Destroy(second);
    bundle->Unload(true);
}

}  // namespace
