/*
 * Checks when a graphic rebuilds its mesh, which texture it falls back to, and how cross fades
 * change its renderer colour. Bars is a test graphic that counts its own rebuilds, so the tests
 * can tell a deferred or merged rebuild from a repeated one. Setters mark the graphic dirty and
 * the frame's layout phase or a forced update does the work. Fades advance with the frames and act
 * on the renderer colour, separate from the graphic's own colour.
 */
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/RawImage.h"

using engine::Color;

namespace {

// A graphic that builds its own mesh: `count` thin vertical bars across its rect.
class Bars : public engine::MaskableGraphic {
public:
    int count = 2;
    // Goes up by one per mesh build and is not reset, so the tests compare it with an earlier
    // reading.
    int populateCalls = 0;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override {
        ++populateCalls;
        vh.Clear();
        engine::Rect r = GetPixelAdjustedRect();
        engine::Color32 c = GetColor().ToColor32();
        for (int i = 0; i < count; ++i) {
            // Gives the right edge of bar i; the left one is 1 unit before it. In a rect from -250
            // to 250 with two bars the edges are at 0 and 250. With a count of 0 the loop body
            // does not run, so nothing is divided by zero.
            float x = r.xMin() + r.width * static_cast<float>(i + 1) / static_cast<float>(count);
            // Index of this bar's first vertex. It must be read before the four are added, since
            // both triangles are built from it.
            int s = vh.currentVertCount();
            vh.AddVert({x - 1, r.yMin(), 0}, c, {0, 0});
            vh.AddVert({x - 1, r.yMax(), 0}, c, {0, 1});
            vh.AddVert({x, r.yMax(), 0}, c, {1, 1});
            vh.AddVert({x, r.yMin(), 0}, c, {1, 0});
            vh.AddTriangle(s, s + 1, s + 2);
            vh.AddTriangle(s + 2, s + 3, s);
        }
    }
};

class GraphicTest : public uitest::UiTest {};

TEST_F(GraphicTest, DirtyMarksRebuildOnceInTheLayoutPhase) {
    auto* bars = MakeRect(CanvasObject(), "Bars", {0, 0}, {500, 20})->GetGameObject()->AddComponent<Bars>();
    engine->Frame();
    const int afterFirst = bars->populateCalls;
    EXPECT_EQ(afterFirst, 1);
    // Writing the field does not mark anything; the SetVerticesDirty call does. Two such calls and
    // a colour change still add up to one rebuild.
    bars->count = 10;
    bars->SetVerticesDirty();
    bars->SetVerticesDirty();
    bars->SetColor(Color::red());
    EXPECT_EQ(bars->populateCalls, afterFirst) << "nothing is rebuilt before the layout phase";
    engine->Frame();
    EXPECT_EQ(bars->populateCalls, afterFirst + 1);
    const auto& mesh = bars->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 40u);
    // Ten bars of 4 vertices make 40. Index 38 is 9 x 4 + 2, the upper right corner of the last
    // bar, at -250 + 500 x 10/10.
    EXPECT_FLOAT_EQ(mesh.vertices[38].position.x, 250) << "the tenth bar ends at the right edge";
    EXPECT_EQ(mesh.vertices[0].color, Color::red().ToColor32());
    engine->Frame();
    EXPECT_EQ(bars->populateCalls, afterFirst + 1) << "a clean graphic is not rebuilt";
    bars->count = 0;
    bars->SetVerticesDirty();
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(bars->GetMesh().vertices.empty());
}

TEST_F(GraphicTest, MainTextureFallsBackToWhite) {
    auto* bars = MakeRect(CanvasObject(), "Bars", {0, 0}, {50, 50})->GetGameObject()->AddComponent<Bars>();
    // Bars has no texture of its own, so it gets the shared white one; RawImage below returns the
    // texture it was given.
    auto white = bars->GetMainTexture();
    ASSERT_TRUE(white);
    EXPECT_EQ(white, engine::Graphic::GetDefaultWhiteTexture());
    EXPECT_EQ(white->GetPixel32(1, 1), engine::Color32(255, 255, 255, 255));
    auto raw = MakeRect(CanvasObject(), "Raw", {0, 0}, {50, 50})->GetGameObject()->AddComponent<engine::RawImage>();
    auto tex = std::make_shared<engine::Texture2D>(8, 4);
    raw->SetTexture(tex);
    EXPECT_EQ(raw->GetMainTexture(), tex);
}

struct FadeCase {
    const char* name;
    bool ignoreTimeScale;
    float timeScale;
    float alphaAfterHalf, alphaAfterAll;
};

TEST_F(GraphicTest, CrossFadeAlphaRunsOnTheChosenClock) {
    const std::vector<FadeCase> cases{
        {"unscaled while paused", true, 0.0f, 0.5f, 0.0f},
        {"scaled while paused", false, 0.0f, 1.0f, 1.0f},
        {"scaled at half speed", false, 0.5f, 0.75f, 0.5f},
    };
    for (const auto& c : cases) {
        auto* img = MakeImage(CanvasObject(), c.name, {0, 0}, {10, 10});
        engine::Time::SetTimeScale(c.timeScale);
        img->CrossFadeAlpha(0.0f, 1.0f, c.ignoreTimeScale);
        EXPECT_TRUE(img->IsCrossFading()) << c.name;
        engine->RunFor(0.5);
        EXPECT_NEAR(img->GetCanvasRendererColor().a, c.alphaAfterHalf, 0.02f) << c.name;
        engine->RunFor(0.5);
        EXPECT_NEAR(img->GetCanvasRendererColor().a, c.alphaAfterAll, 0.02f) << c.name;
        EXPECT_FLOAT_EQ(img->GetColor().a, 1.0f) << c.name << ": the graphic's own colour is untouched";
        // The time scale is static, so it goes back to 1 before the next case creates its image.
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(GraphicTest, CrossFadeColorAndInactiveGraphics) {
    auto* img = MakeImage(CanvasObject(), "Img", {0, 0}, {10, 10});
    img->CrossFadeColor(Color(0, 0, 1, 0.5f), 0.2f, true, true);
    // Slightly longer than the 0.2 s fade, so the end value has been reached.
    engine->RunFor(0.25);
    EXPECT_EQ(img->GetCanvasRendererColor(), Color(0, 0, 1, 0.5f));
    EXPECT_FALSE(img->IsCrossFading());
    img->CrossFadeColor(Color(1, 0, 0, 1), 0.2f, true, false);  // RGB only: alpha stays
    engine->RunFor(0.25);
    EXPECT_EQ(img->GetCanvasRendererColor(), Color(1, 0, 0, 0.5f));
    img->GetGameObject()->SetActive(false);
    // No frame runs after this call, so the value has to be set by the call itself and not by the
    // five-second fade.
    img->CrossFadeAlpha(0.1f, 5.0f, true);
    EXPECT_FLOAT_EQ(img->GetCanvasRendererColor().a, 0.1f) << "an inactive graphic lands on the end value";
}

}  // namespace
