#include "view/ui3d/HpSplitLine.h"

#include <vector>

#include "../ViewTestUtil.h"
#include "engine/asset/Material.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"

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
        engine::Canvas::ForceUpdateCanvases();
        return bar->GetMesh();
    }
    // The left edge of every line drawn.
    static std::vector<float> LineStarts(const HpSplitLine* bar) {
        std::vector<float> xs;
        const engine::UIMesh& m = Mesh(bar);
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
    EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

TEST_F(HpSplitLineTest, ATextureSetsTheLineWidthAndTheSameTextureChangesNothing) {
    HpSplitLine* bar = MakeBar(100);
    bar->UpdateSegments(200, 100);
    Mesh(bar);
    auto line = std::make_shared<engine::Texture2D>(4, 16);
    bar->SetTexture(line);
    EXPECT_EQ(bar->GetImageWidth(), 4);
    EXPECT_TRUE(bar->IsVerticesDirty());
    EXPECT_TRUE(bar->IsMaterialDirty());
    const engine::UIMesh& m = Mesh(bar);
    EXPECT_EQ(m.vertices[2].position.x - m.vertices[0].position.x, 4);
    EXPECT_EQ(bar->GetMainTexture(), line);

    const int rebuilds = bar->MeshRebuildCount();
    bar->SetTexture(line);
    EXPECT_FALSE(bar->IsVerticesDirty());
    Mesh(bar);
    EXPECT_EQ(bar->MeshRebuildCount(), rebuilds);

    bar->SetImageWidth(2.5f);
    EXPECT_EQ(Mesh(bar).vertices[3].position.x, 2.5f);
}

TEST_F(HpSplitLineTest, TheLinesDrawWithTheLineTextureElseTheMaterialsElseWhite) {
    HpSplitLine* bar = MakeBar(100);
    EXPECT_EQ(bar->GetMainTexture(), engine::Graphic::GetDefaultWhiteTexture());
    EXPECT_EQ(Mesh(bar).vertices.size(), 8u);  // two lines by default, in white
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
    bar->UpdateSegments(300, 100);
    for (int segment : {0, -5}) {
        bar->UpdateSegments(1000, segment);
        EXPECT_TRUE(log.Contains("segment width " + std::to_string(segment), engine::LogType::Error)) << log.Dump();
        EXPECT_EQ(bar->GetCount(), 3);
    }
}

}  // namespace
}  // namespace host
