/*
 * Renders small canvases in software and checks them against stored pictures and single pixels.
 * The common path is to build the UI, call Render(), which updates the layout and draws the
 * fixture's canvas over a dark background, and then compare. Tests about several canvases or a
 * camera target use the whole-screen renderer instead, which starts from black. Pixel coordinates
 * have their origin at the lower left, and the 96 x 64 screen puts the centre at (48, 32). The
 * last tests cover text that mixes Latin and CJK faces.
 */
#include "engine/ui/render/UiRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../UiTestUtil.h"
#include "engine/asset/Sprite.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/GoldenImage.h"

using namespace engine;

namespace {

// References live in golden/ beside this file; GAMEHOST_UPDATE_GOLDEN=1 rewrites them.
std::string Golden(const std::string& name) {
    return std::string(GH_SOURCE_DIR) + "/tests/engine/ui/render/golden/" + name + ".png";
}

// A texture of one colour with a differently coloured frame `frame` pixels wide.
std::shared_ptr<Texture2D> FramedTexture(int size, int frame, Color32 inner, Color32 edge) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // For size 16 and frame 4, columns and rows 0..3 and 12..15 get the edge colour and
            // 4..11 the inner one.
            const bool onFrame = x < frame || y < frame || x >= size - frame || y >= size - frame;
            t->SetPixel32(x, y, onFrame ? edge : inner);
        }
    return t;
}

class UiRendererTest : public uitest::UiTest {
protected:
    // Small enough to work out pixel positions by hand; changing them shifts the coordinates in
    // the tests and the stored pictures.
    static constexpr int kW = 96, kH = 64;
    void SetUp() override {
        UiTest::SetUp();
        // The base fixture has already made the canvas for a 1280 x 720 screen, so its root rect
        // has to be recomputed after the size changes.
        RectTransform::SetScreenSize({kW, kH});
        canvas->UpdateRootRect();
    }
    // The canvas drawn over an opaque dark background.
    const Texture2D& Render() {
        // Brings layout and meshes up to date first, so that changes made since the last call are
        // drawn.
        Canvas::ForceUpdateCanvases();
        _out = std::make_unique<Texture2D>(kW, kH);
        std::vector<Color32> bg(kW * kH, Color32{32, 32, 40, 255});
        _out->SetPixels32(bg);
        UiRenderer::RenderCanvas(*canvas, *_out);
        return *_out;
    }
    std::unique_ptr<Texture2D> _out;
    Image* Solid(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size, Color c) {
        Image* img = MakeImage(parent, name, pos, size);
        img->SetColor(c);
        return img;
    }
};

TEST_F(UiRendererTest, SlicedSpriteKeepsItsBordersAndStretchesItsCentre) {
    auto tex = FramedTexture(16, 4, Color32{240, 200, 80, 255}, Color32{40, 90, 200, 255});
    // One odd corner makes a flipped or turned sprite show up in the stored picture.
    tex->SetPixel32(0, 0, Color32{255, 0, 0, 255});  // marks the lower-left corner
    auto sprite = Sprite::Create(tex, Rect(0, 0, 16, 16));
    ASSERT_TRUE(sprite->SetBorder(Vector4(4, 4, 4, 4)));
    Image* img = MakeImage(CanvasObject(), "Panel", {0, 0}, {80, 40});
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    const Texture2D& out = Render();
    EXPECT_TRUE(gh::test::MatchesGolden(out, Golden("sliced_sprite")));
    // The frame stays 4 pixels wide while the panel is 80 x 40: (8, 12) is the panel's corner.
    EXPECT_EQ(out.GetPixel32(10, 30), (Color32{40, 90, 200, 255}));
    // This pixel is 12 in from the panel's left edge. Plain stretching by 80 / 16 = 5 would make
    // the frame 20 wide and turn it blue.
    EXPECT_EQ(out.GetPixel32(20, 30), (Color32{240, 200, 80, 255}));
    // One pixel above the panel's lower edge at 12, which checks the border in the vertical
    // direction too.
    EXPECT_EQ(out.GetPixel32(48, 13), (Color32{40, 90, 200, 255}));
}

TEST_F(UiRendererTest, MaskedScrollViewShowsOnlyTheViewport) {
    RectTransform* view = MakeRect(CanvasObject(), "View", {0, 0}, {60, 40});
    view->GetGameObject()->AddComponent<RectMask2D>();
    view->GetGameObject()->AddComponent<Image>()->SetColor(Color(0.9f, 0.9f, 0.9f, 1));
    RectTransform* content = MakeRect(view->GetGameObject(), "Content", {0, 0}, {60, 100});
    // Anchored and pivoted at the top, so the content hangs from the viewport's upper edge and a
    // positive y scrolls it up.
    content->anchorMin = content->anchorMax = content->pivot = Vector2(0.5f, 1);
    const Color stripes[] = {Color(0.8f, 0.2f, 0.2f, 1), Color(0.2f, 0.7f, 0.3f, 1), Color(0.2f, 0.3f, 0.8f, 1),
                             Color(0.9f, 0.7f, 0.1f, 1), Color(0.6f, 0.2f, 0.7f, 1)};
    for (int i = 0; i < 5; ++i) {
        Image* row = Solid(content->GetGameObject(), "Row" + std::to_string(i), {0, 0}, {50, 16}, stripes[i]);
        RectTransform* rt = row->GetRectTransform();
        rt->anchorMin = rt->anchorMax = Vector2(0.5f, 1);
        // Stripe centres lie 10, 30, 50, 70 and 90 below the content's top, with gaps of 4 between
        // stripes 16 high.
        rt->anchoredPosition = Vector2(0, -10.0f - 20.0f * static_cast<float>(i));
    }
    auto* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    scroll->content = ObjectRef<RectTransform>(content);
    scroll->viewport = ObjectRef<RectTransform>(view);
    scroll->horizontal = false;
    content->anchoredPosition = Vector2(0, 27);  // rows 1 and 2 cut by the viewport's edges
    // The viewport covers y 12..52 and the content's top is at 52 + 27 = 79, so row i is centred
    // at 69 - 20i. Row 1 spans 41..57 and row 3 spans 1..17. Without the mask they would cover the
    // pixels at y 53 and y 10 that are checked below.
    const Texture2D& out = Render();
    EXPECT_TRUE(gh::test::MatchesGolden(out, Golden("masked_scroll_view")));
    // Above and below the viewport only the background shows.
    EXPECT_EQ(out.GetPixel32(48, 53), (Color32{32, 32, 40, 255}));
    EXPECT_EQ(out.GetPixel32(48, 10), (Color32{32, 32, 40, 255}));
}

TEST_F(UiRendererTest, TextWrapsAndDrawsItsColourTag) {
    // The fixed-advance model has no real glyphs to draw, so the test stops here if the font is
    // not installed.
    ASSERT_FALSE(Font::Default()->IsFixedAdvance()) << "fonts-dejavu-core is missing: run scripts/install-deps.sh";
    Text* t = MakeRect(CanvasObject(), "Label", {0, 0}, {88, 56})->GetGameObject()->AddComponent<Text>();
    t->SetFontSize(14);
    t->SetColor(Color(0.95f, 0.95f, 0.9f, 1));
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetText("Hit points <color=#ff3030>low</color> now");
    const Texture2D& out = Render();
    EXPECT_TRUE(gh::test::MatchesGolden(out, Golden("text_wrap_colour")));
    EXPECT_GE(t->GetMesh().vertices.size(), 4u * 14);
    // Some pixel of the tagged word is red, and the untagged words are light.
    int red = 0, light = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color32 p = out.GetPixel32(x, y);
            // Glyph edges blend with the background, so pixels are counted by threshold rather
            // than compared exactly. The tag's green is 0x30 = 48, well below 90, while the base
            // colour's is about 242.
            if (p.r > 200 && p.g < 90) ++red;
            if (p.r > 200 && p.g > 200) ++light;
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(light, 30);
}

TEST_F(UiRendererTest, CanvasGroupAtHalfAlphaFadesItsWholeSubtree) {
    // The group's rect covers the whole canvas but has no graphic, so (4, 6) keeps the plain
    // background.
    GameObject* group = MakeRect(CanvasObject(), "Group", {0, 0}, {96, 64})->GetGameObject();
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Solid(group, "Back", {-12, 0}, {40, 40}, Color(1, 1, 1, 1));
    Solid(group, "Front", {12, 0}, {40, 40}, Color(0.1f, 0.4f, 1, 1));
    Solid(CanvasObject(), "Outside", {0, -26}, {80, 8}, Color(1, 0.5f, 0, 1));
    const Texture2D& out = Render();
    EXPECT_TRUE(gh::test::MatchesGolden(out, Golden("canvas_group_half_alpha")));
    // White at half over (32, 32, 40): 144, 144, 148; the front over the back blends twice.
    EXPECT_EQ(out.GetPixel32(24, 32), (Color32{144, 144, 148, 255}));
    EXPECT_EQ(out.GetPixel32(4, 6), (Color32{32, 32, 40, 255}));
    EXPECT_EQ(out.GetPixel32(48, 6), (Color32{255, 128, 0, 255}));  // outside the group: opaque
}

TEST_F(UiRendererTest, AChangedColourOrAMovedRectFailsTheGoldenCheck) {
    Image* a = Solid(CanvasObject(), "A", {-16, 0}, {30, 30}, Color(0.2f, 0.6f, 0.9f, 1));
    Solid(CanvasObject(), "B", {16, 0}, {30, 30}, Color(0.9f, 0.3f, 0.2f, 1));
    ASSERT_TRUE(gh::test::MatchesGolden(Render(), Golden("two_squares")));
    // In update mode a comparison rewrites the reference, so the mismatches expected below could
    // not be seen.
    if (gh::test::UpdatingGoldens()) GTEST_SKIP() << "the reference was rewritten; the changes below are checked against it";
    // Green goes from 153 to about 154, a single step. The next change, to 0.7, moves it by about
    // 25.
    a->SetColor(Color(0.2f, 0.605f, 0.9f, 1));  // within tolerance
    EXPECT_TRUE(gh::test::MatchesGolden(Render(), Golden("two_squares")));
    a->SetColor(Color(0.2f, 0.7f, 0.9f, 1));
    EXPECT_FALSE(gh::test::MatchesGolden(Render(), Golden("two_squares")));
    // The first colour is put back so that the one-pixel move is the sole difference.
    a->SetColor(Color(0.2f, 0.6f, 0.9f, 1));
    a->GetRectTransform()->anchoredPosition = Vector2(-15, 0);
    EXPECT_FALSE(gh::test::MatchesGolden(Render(), Golden("two_squares")));
    // Clears the picture of the mismatches expected above from the working directory. A file that
    // isn't there is not an error for remove.
    std::filesystem::remove("two_squares.actual.png");
}

// A slider moves its fill by setting anchors, which marks no graphic dirty: the picture must
// still show the fill at the value, not at the width its mesh was first built for.
TEST_F(UiRendererTest, ASliderFillIsDrawnAtItsCurrentValue) {
    RectTransform* bar = MakeRect(CanvasObject(), "Bar", {0, 0}, {80, 10});
    Image* fill = Solid(bar->GetGameObject(), "Fill", {0, 0}, {0, 0}, Color(0, 1, 0, 1));
    RectTransform* f = fill->GetRectTransform();
    f->anchorMin = {0, 0};
    // Both x anchors start at 0 and the size is zero, so the fill has full height and no width
    // until the slider moves anchorMax.x.
    f->anchorMax = {0, 1};
    f->pivot = {0, 0.5f};
    f->sizeDelta = {0, 0};
    auto* slider = bar->GetGameObject()->AddComponent<Slider>();
    slider->fillRect = fill->GetRectTransform();
    auto greenColumns = [](const Texture2D& out) {
        int n = 0;
        // Counts along the middle row. The background's green is 32, so only fill pixels reach
        // 255.
        for (int x = 0; x < kW; ++x) n += out.GetPixel32(x, kH / 2).g == 255;
        return n;
    };
    slider->SetValue(0.25f);
    // The bar is 80 wide: 0.25 gives 20 columns and 0.75 gives 60. The first render builds the
    // mesh at 20, so the second one shows whether it follows the anchors.
    EXPECT_EQ(greenColumns(Render()), 20);
    slider->SetValue(0.75f);
    EXPECT_EQ(greenColumns(Render()), 60);
}

TEST_F(UiRendererTest, DrawsInSortingOrderThenSiblingOrder) {
    // Created before the squares on the main canvas, so creation order alone would put it
    // underneath; its order of 5 must lift it above the default 0.
    Canvas* top = MakeCanvas("Top", 5);
    Solid(top->GetGameObject(), "OnTop", {0, 0}, {20, 20}, Color::red());
    Solid(CanvasObject(), "First", {0, 0}, {40, 40}, Color::green());
    Solid(CanvasObject(), "Second", {10, 0}, {20, 20}, Color::blue());
    // A nested canvas with its own order above the top canvas.
    Canvas* nested = MakeRect(CanvasObject(), "Nested", {0, 0}, {96, 64})->GetGameObject()->AddComponent<Canvas>();
    // Set together with the order below, so the nested canvas sorts by its own 9 and not with its
    // parent, whose order is 0.
    nested->overrideSorting = true;
    nested->sortingOrder = 9;
    Solid(nested->GetGameObject(), "Badge", {0, 0}, {4, 4}, Color::white());
    Canvas::ForceUpdateCanvases();
    // The starting size doesn't matter: RenderScreen gives the texture the screen's size, as the
    // width check confirms.
    Texture2D screen(1, 1);
    UiRenderer::RenderScreen(screen);
    ASSERT_EQ(screen.Width(), kW);
    EXPECT_EQ(screen.GetPixel32(48, 32), (Color32{255, 255, 255, 255}));  // nested order 9
    EXPECT_EQ(screen.GetPixel32(44, 32), (Color32{255, 0, 0, 255}));      // canvas order 5
    // At x 63 the top canvas's square, 38..58, has ended, while First (28..68) and Second (48..68)
    // overlap; the later sibling wins.
    EXPECT_EQ(screen.GetPixel32(63, 32), (Color32{0, 0, 255, 255}));      // later sibling
    EXPECT_EQ(screen.GetPixel32(30, 32), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(screen.GetPixel32(2, 2), (Color32{0, 0, 0, 255}));          // no camera: black
}

TEST_F(UiRendererTest, CameraTargetShowsItsCanvasAndARawImageShowsTheTarget) {
    GameObject* camObject = GameObject::Create("Cam");
    auto* cam = camObject->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 1, 1);
    // The target's size also becomes the layout size of the canvas bound to this camera, in place
    // of the 96 x 64 screen.
    cam->targetTexture = RenderTexture::Create(32, 16);
    Canvas* inTarget = MakeCanvas("InTarget");
    inTarget->renderMode = RenderMode::ScreenSpaceCamera;
    inTarget->worldCamera = ObjectRef<Camera>(cam);
    // Centred at (8, 8) in the target, it covers x 0..16; the other half keeps the blue clear
    // colour.
    Solid(inTarget->GetGameObject(), "Left", {-8, 0}, {16, 16}, Color::red());  // the target's left half
    RawImage* shown = MakeRect(CanvasObject(), "Shown", {0, 0}, {32, 16})->GetGameObject()->AddComponent<RawImage>();
    shown->SetTexture(cam->targetTexture);
    engine->Frame();  // lays the camera canvas out at 32 x 16 and renders the target
    EXPECT_EQ(inTarget->GetRectTransform()->GetRect().width, 32);
    Texture2D& target = cam->targetTexture->Pixels();
    EXPECT_EQ(target.GetPixel32(4, 8), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(target.GetPixel32(28, 8), (Color32{0, 0, 255, 255}));
    Texture2D screen(1, 1);
    UiRenderer::RenderScreen(screen);
    // The raw image covers x 32..64 on screen, so x 36 falls in the target's red half and x 60 in
    // its blue one.
    EXPECT_EQ(screen.GetPixel32(36, 32), (Color32{255, 0, 0, 255}));  // the raw image's left half
    EXPECT_EQ(screen.GetPixel32(60, 32), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(screen.GetPixel32(20, 32), (Color32{0, 0, 0, 255}));     // the camera canvas is not on screen
    // Reading the target renders it now: a change since the frame shows.
    inTarget->GetGameObject()->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<Image>()->SetColor(Color::green());
    Canvas::ForceUpdateCanvases();
    Texture2D read(32, 16, TextureFormat::RGB24);
    // ReadPixels takes its source from the active target, which is static state, so it is cleared
    // again afterwards.
    RenderTexture::SetActive(cam->targetTexture.get());
    RenderTexture::ReadPixels(read, Rect(0, 0, 32, 16), 0, 0);
    RenderTexture::SetActive(nullptr);
    // The texture read into has no alpha channel, so alpha comes back as 255.
    EXPECT_EQ(read.GetPixel32(4, 8), (Color32{0, 255, 0, 255}));
}

}  // namespace

namespace {

// Light pixels right of column `from`, and the rightmost light column (-1: none).
struct Ink {
    int count = 0;
    int right = -1;
};
// The scan starts at from + 1, so -1 covers the whole picture. The background's red of 32 stays
// far below the threshold of 150.
Ink LightRightOf(const Texture2D& out, int from) {
    Ink ink;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = from + 1; x < out.Width(); ++x)
            if (out.GetPixel32(x, y).r > 150) {
                ++ink.count;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

TEST_F(UiRendererTest, LatinAndCjkInOneTextMeasureAndDrawWithTheirOwnFaces) {
    auto cjk = Font::DefaultCjk();
    ASSERT_TRUE(cjk) << "fonts-wqy-microhei is missing: run scripts/install-deps.sh";
    Text* t = MakeRect(CanvasObject(), "Label", {0, 0}, {kW, kH})->GetGameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetColor(Color(1, 1, 1, 1));
    t->SetText("Ab");
    // Kept as a copy of the numbers, since the next render replaces the picture.
    const Ink latin = LightRightOf(Render(), -1);
    ASSERT_GT(latin.count, 20);
    t->SetText("Ab修复");
    // Looks just past the last Latin column, so the Latin glyphs don't count. This relies on "Ab"
    // keeping its place when more text follows it.
    const Ink mixed = LightRightOf(Render(), latin.right + 1);
    // Both CJK glyphs drew, past the Latin ones.
    EXPECT_GT(mixed.count, 60);
    EXPECT_GT(mixed.right, latin.right + 25);
    // Their advances are the CJK face's; the line is as tall as the taller face needs.
    auto latinFace = Font::Default();
    // Each character is measured by the face that draws it, and the component's width has to equal
    // the sum.
    const float width = latinFace->Advance(U'A', 20) + latinFace->Advance(U'b', 20) + cjk->Advance(U'修', 20) +
                        cjk->Advance(U'复', 20);
    EXPECT_FLOAT_EQ(t->PreferredWidth(), width);
    EXPECT_FLOAT_EQ(t->PreferredHeight(), std::max(latinFace->LineHeight(20), cjk->LineHeight(20)));
    // The main texture stays the Latin atlas even when part of the text comes from the other face.
    EXPECT_EQ(t->GetMainTexture(), latinFace->Atlas());
}

TEST_F(UiRendererTest, AMissingCjkFaceEndsTheChainWithOneWarning) {
    struct RestorePath {
        // The path is static state, so a destructor restores it even when a failed ASSERT leaves
        // the test early.
        ~RestorePath() { Font::SetCjkFacePath(Font::kCjkFacePath); }
    } restore;
    Font::SetCjkFacePath("/nonexistent/wqy-microhei.ttc");
    Text* t = MakeRect(CanvasObject(), "Label", {0, 0}, {kW, kH})->GetGameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetColor(Color(1, 1, 1, 1));
    t->SetText("Ab修");
    EXPECT_GT(LightRightOf(Render(), -1).count, 20);
    // A second text with another CJK character asks for the missing face again; together the two
    // may log one warning. The Latin letters must still be drawn both times.
    t->SetText("bA复");
    EXPECT_GT(LightRightOf(Render(), -1).count, 20);
    // With no CJK face to go to, the lookup ends at the default face itself.
    EXPECT_EQ(Font::Default()->FaceFor(U'修'), Font::Default().get());
    EXPECT_EQ(log.CountContaining("the CJK font /nonexistent/wqy-microhei.ttc cannot be used"), 1) << log.Dump();
    // Back on the real file, the chain reaches the CJK face again.
    Font::SetCjkFacePath(Font::kCjkFacePath);
    // Checked before the pointers are compared: two nulls would be equal and prove nothing.
    ASSERT_TRUE(Font::DefaultCjk());
    EXPECT_EQ(Font::Default()->FaceFor(U'修'), Font::DefaultCjk().get());
}

}  // namespace
