/*
 * Checks that the gradient colours the top and bottom vertices of a graphic separately, multiplied
 * by the graphic's own colour. Each change needs a canvas update before the mesh shows it.
 */
#include "view/widget/Gradient.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "view/ViewFixture.h"

namespace host {
namespace {

class GradientTest : public gh::test::ViewFixture {};

TEST_F(GradientTest, BottomVerticesTakeTheBottomColourAndTopOnesTheTopTimesTheGraphicsColour) {
    engine::Image* image = MakeImage("Bar", {0, 0}, {100, 40});
    // Half alpha shows the multiplication: 1 x 0.5 x 255 is 127.5, which rounds to 128.
    image->SetColor({1, 1, 1, 0.5f});
    auto* g = image->GetGameObject()->AddComponent<Gradient>();
    g->SetColorTop({1, 0, 0, 1});
    g->SetColorBottom({0, 0, 1, 1});
    engine::Canvas::ForceUpdateCanvases();
    const auto& vertices = image->GetMesh().vertices;
    ASSERT_EQ(vertices.size(), 4u);
    for (const engine::UIVertex& v : vertices) {
        // The bar is centred on its origin, so its vertices lie at y = 20 and y = -20.
        const bool top = v.position.y > 0;
        EXPECT_EQ(v.color, top ? engine::Color32(255, 0, 0, 128) : engine::Color32(0, 0, 255, 128)) << v.position.y;
    }

    g->SetColorTop({0, 1, 0, 1});  // a new colour rebuilds the mesh
    engine::Canvas::ForceUpdateCanvases();
    // Vertex 1 is one of the top pair.
    EXPECT_EQ(image->GetMesh().vertices[1].color, engine::Color32(0, 255, 0, 128));
    g->SetEnabled(false);
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(image->GetMesh().vertices[1].color, engine::Color32(255, 255, 255, 128)) << "off: the plain graphic";
}

}  // namespace
}  // namespace host
