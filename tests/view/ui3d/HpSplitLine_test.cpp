/*
 * Checks the divider lines of a hit point bar, from the counting of segments to the drawn pixels.
 * UpdateSegments turns a total and a segment width into a line count and a spacing scaled to the
 * bar's rectangle. From these the mesh gets one quad per line, as wide as the image width, which a
 * line texture sets. Geometry is read after a forced canvas update, and the last test renders a
 * whole bar and compares it with a stored image.
 */
#include "view/ui3d/HpSplitLine.h"

#include <vector>

#include "../ViewTestUtil.h"
#include "engine/asset/Material.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/render/UiRenderer.h"
#include "support/GoldenImage.h"

namespace host {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class HpSplitLineTest : public viewtest::ViewTest {
protected:
    // A boss bar of that width and height (pivot in the middle) on an overlay canvas.
    HpSplitLine* MakeBar(float width, float height = 20) {
        GameObject* canvas = GameObject::Create("Canvas", true);
        canvas->AddComponent<engine::Canvas>();
        GameObject* bar = GameObject::CreateChild("BossBar", canvas->GetTransform(), true);
        bar->GetRectTransform()->sizeDelta = {width, height};
        return bar->AddComponent<HpSplitLine>();
    }
    static const engine::UIMesh& Mesh(const HpSplitLine* bar) {
        // The mesh is rebuilt during a canvas update, not by the setters, so without this call the
        // tests would read the geometry from before their last change.
        engine::Canvas::ForceUpdateCanvases();
        return bar->GetMesh();
    }
    // The left edge of every line drawn.
    static std::vector<float> LineStarts(const HpSplitLine* bar) {
        std::vector<float> xs;
        const engine::UIMesh& m = Mesh(bar);
        // Each line has four vertices, the first of them at its lower left corner.
        for (std::size_t k = 0; k < m.vertices.size(); k += 4) xs.push_back(m.vertices[k].position.x);
        return xs;
    }
};

TEST_F(HpSplitLineTest, SegmentsSpreadTheLinesOverTheBarSoWholeSegmentsEndOnTheRightEdge) {
    struct Case {
        int width, segment;
        int lines;
        float distance;
    };
    // The count is the whole part of width / segment, but the spacing is 500 * segment / width
    // with the fraction kept. For 950 / 100 that is 9 lines, 500 / 9.5 = 52.63 apart. For 99 / 100
    // no segment is complete, so no line is drawn, and the spacing exceeds the bar.
    const Case cases[] = {
        {1000, 100, 10, 50}, {950, 100, 9, 52.631579f}, {1000, 300, 3, 150}, {99, 100, 0, 505.05051f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.segment));
        HpSplitLine* bar = MakeBar(500);
        bar->UpdateSegments(c.width, c.segment);
        EXPECT_EQ(bar->GetCount(), c.lines);
        EXPECT_FLOAT_EQ(bar->GetDistance(), c.distance);
        const std::vector<float> starts = LineStarts(bar);
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(c.lines));
        // A line stands at the end of its segment, so the first one is a full spacing away from
        // the left edge at -250 and none marks that edge itself.
        for (int i = 0; i < c.lines; ++i) EXPECT_NEAR(starts[i], -250 + (i + 1) * c.distance, 1e-3f) << "line " << i + 1;
    }
    HpSplitLine* bar = MakeBar(500);
    bar->UpdateSegments(1000, 100);
    EXPECT_FLOAT_EQ(LineStarts(bar).back(), 250);  // the tenth line at the right edge
}

TEST_F(HpSplitLineTest, ATwoLineBarBuildsTwoQuadsOfTheWholeTexture) {
    HpSplitLine* bar = MakeBar(100);
    bar->SetColor(engine::Color(1, 0, 0, 1));
    bar->UpdateSegments(200, 100);
    const engine::UIMesh& m = Mesh(bar);
    struct V {
        Vector3 position;
        Vector2 uv;
    };
    // The bar spans x -50 to 50 and the two lines are 50 apart, so they start at 0 and 50. Each is
    // 3 wide by default and as high as the bar, -10 to 10. The corners go lower left, upper left,
    // upper right, lower right.
    const V expected[] = {
        {{0, -10, 0}, {0, 0}},  {{0, 10, 0}, {0, 1}},  {{3, 10, 0}, {1, 1}},  {{3, -10, 0}, {1, 0}},
        {{50, -10, 0}, {0, 0}}, {{50, 10, 0}, {0, 1}}, {{53, 10, 0}, {1, 1}}, {{53, -10, 0}, {1, 0}},
    };
    ASSERT_EQ(m.vertices.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        EXPECT_EQ(m.vertices[i].position, expected[i].position);
        EXPECT_EQ(m.vertices[i].uv0.x, expected[i].uv.x);
        EXPECT_EQ(m.vertices[i].uv0.y, expected[i].uv.y);
        EXPECT_EQ(m.vertices[i].color, engine::Color32(255, 0, 0, 255));
    }
    // Two triangles per quad share the diagonal between its first and third corner; the second
    // quad repeats the pattern shifted by 4.
    EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(HpSplitLineTest, ATextureSetsTheLineWidthAndTheSameTextureChangesNothing) {
    HpSplitLine* bar = MakeBar(100);
    bar->UpdateSegments(200, 100);
    // Builds the mesh once so that the bar is no longer dirty; the flags checked below then come
    // from SetTexture alone.
    Mesh(bar);
    // Only the width of 4 matters for the lines: their height follows the bar, not the texture's
    // 16.
    auto line = std::make_shared<engine::Texture2D>(4, 16);
    bar->SetTexture(line);
    EXPECT_EQ(bar->GetImageWidth(), 4);
    EXPECT_TRUE(bar->IsVerticesDirty());
    EXPECT_TRUE(bar->IsMaterialDirty());
    const engine::UIMesh& m = Mesh(bar);
    EXPECT_EQ(m.vertices[2].position.x - m.vertices[0].position.x, 4);
    EXPECT_EQ(bar->GetMainTexture(), line);

    // Counted after the mesh is up to date, so any rebuild caused by setting the same texture
    // again would show as a difference.
    const int rebuilds = bar->MeshRebuildCount();
    bar->SetTexture(line);
    EXPECT_FALSE(bar->IsVerticesDirty());
    Mesh(bar);
    EXPECT_EQ(bar->MeshRebuildCount(), rebuilds);

    bar->SetImageWidth(2.5f);
    // The first line starts at x 0, so the x of its lower right corner is the line width itself.
    EXPECT_EQ(Mesh(bar).vertices[3].position.x, 2.5f);
}

TEST_F(HpSplitLineTest, TheLinesDrawWithTheLineTextureElseTheMaterialsElseWhite) {
    HpSplitLine* bar = MakeBar(100);
    EXPECT_EQ(bar->GetMainTexture(), engine::Graphic::GetDefaultWhiteTexture());
    EXPECT_EQ(Mesh(bar).vertices.size(), 8u);  // two lines by default, in white
    // The shader has to declare _MainTex, the property from which the bar takes its fallback
    // texture.
    auto material = engine::Material::Create(engine::Shader::Create("UI/Default", {"_MainTex"}));
    auto stripes = std::make_shared<engine::Texture2D>(8, 8);
    material->SetTexture("_MainTex", stripes);
    bar->SetMaterial(material);
    EXPECT_EQ(bar->GetMainTexture(), stripes);
    auto line = std::make_shared<engine::Texture2D>(2, 2);
    bar->SetTexture(line);
    EXPECT_EQ(bar->GetMainTexture(), line);

    // Back to no line texture: the width stays, the fallback draws.
    bar->SetTexture(nullptr);
    EXPECT_EQ(bar->GetImageWidth(), 2);
    EXPECT_EQ(bar->GetMainTexture(), stripes);
    EXPECT_EQ(Mesh(bar).vertices.size(), 8u);
}

TEST_F(HpSplitLineTest, NoSegmentsDrawNothingAndANonPositiveSegmentWidthIsRefused) {
    HpSplitLine* bar = MakeBar(100);
    bar->UpdateSegments(50, 100);
    EXPECT_TRUE(Mesh(bar).vertices.empty());
    EXPECT_TRUE(Mesh(bar).indices.empty());
    // Sets a known count of 3. A refused call must leave it alone, whereas 1000 with a valid
    // segment of 100 would have given 10.
    bar->UpdateSegments(300, 100);
    for (int segment : {0, -5}) {
        bar->UpdateSegments(1000, segment);
        EXPECT_TRUE(log.Contains("segment width " + std::to_string(segment), engine::LogType::Error)) << log.Dump();
        EXPECT_EQ(bar->GetCount(), 3);
    }
}

TEST_F(HpSplitLineTest, TheBarDrawsItsDividersOverTheHitPoints) {
    // A 120 x 16 bar on a 128 x 24 screen: a red fill at 70 %, dividers every 20 hit points
    // from a 2-pixel texture darker at its middle row.
    engine::RectTransform::SetScreenSize({128, 24});
    // Centred on this screen, the bar covers x 4 to 124 and y 4 to 20.
    GameObject* canvas = GameObject::Create("Canvas", true);
    canvas->AddComponent<engine::Canvas>();
    GameObject* fillObject = GameObject::CreateChild("Fill", canvas->GetTransform(), true);
    fillObject->GetRectTransform()->sizeDelta = {120, 16};
    auto* fill = fillObject->AddComponent<engine::Image>();
    fill->SetColor(engine::Color(0.85f, 0.15f, 0.1f, 1));
    fill->SetType(engine::Image::Type::Filled);
    fill->SetFillMethod(engine::Image::FillMethod::Horizontal);
    // The fill ends at x 4 + 0.7 * 120 = 88.
    fill->SetFillAmount(0.7f);
    // Created after the fill under the same canvas, so the dividers are drawn on top of it.
    GameObject* barObject = GameObject::CreateChild("Lines", canvas->GetTransform(), true);
    barObject->GetRectTransform()->sizeDelta = {120, 16};
    auto* bar = barObject->AddComponent<HpSplitLine>();
    auto line = std::make_shared<engine::Texture2D>(2, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            line->SetPixel32(x, y, y == 1 ? engine::Color32{20, 20, 20, 255} : engine::Color32{240, 240, 240, 200});
    bar->SetTexture(line);
    // Gives 120 / 20 = 6 lines, 20 pixels apart, starting at x 24, 44, 64, 84, 104 and 124. Each
    // is 2 pixels wide, taken from the texture.
    bar->UpdateSegments(120, 20);
    // The renderer draws the meshes that this update builds, so it has to run first.
    engine::Canvas::ForceUpdateCanvases();
    engine::Texture2D out(128, 24);
    // A plain grey background makes pixels that nothing covers easy to recognise.
    std::vector<engine::Color32> bg(128 * 24, engine::Color32{30, 30, 30, 255});
    out.SetPixels32(bg);
    engine::UiRenderer::RenderCanvas(*canvas->GetComponent<engine::Canvas>(), out);
    EXPECT_TRUE(gh::test::MatchesGolden(out, std::string(GH_SOURCE_DIR) + "/tests/view/ui3d/golden/hp_split_line.png"));
    // The first divider starts one segment (20 of 120 over 6 lines: 20 px) from the bar's left
    // edge at x 4; at mid-height it shows the texture's dark middle row (filtered with a bit
    // of the light row above).
    const engine::Color32 divider = out.GetPixel32(24, 12);
    EXPECT_LT(divider.r, 60);
    EXPECT_EQ(divider.g, divider.b);
    // Pixel 30 lies between the lines at 24 and 44, so it shows the bare fill colour: 0.85, 0.15
    // and 0.1 times 255, rounded to 217, 38 and 26.
    EXPECT_EQ(out.GetPixel32(30, 12), (engine::Color32{217, 38, 26, 255}));  // the fill between lines
    // Pixel 110 is beyond the end of the fill and between the lines at 104 and 124, so the
    // background remains.
    EXPECT_EQ(out.GetPixel32(110, 12), (engine::Color32{30, 30, 30, 255}));   // past 70 %: no fill
}

}  // namespace
}  // namespace host
