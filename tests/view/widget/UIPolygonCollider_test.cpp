#include "view/widget/UIPolygonCollider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RaycastResult.h"
#include "view/ViewFixture.h"

namespace host {
namespace {

// A 200 x 200 square hit area at the screen centre whose polygon is the triangle of its
// lower-left half: (540, 260), (740, 260), (540, 460) on the screen.
class UIPolygonColliderTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        GameObject* go = MakeRect(CanvasObject(), "HitArea", {0, 0}, {200, 200})->GetGameObject();
        area = go->AddComponent<UIPolygonCollider>();
        polygon = go->AddComponent<engine::PolygonCollider2D>();
        polygon->points = {{-100, -100}, {100, -100}, {-100, 100}};
    }
    bool Hit(engine::Vector2 screen) {
        engine::PointerEventData data(events);
        data.position = screen;
        std::vector<engine::RaycastResult> results;
        events->RaycastAll(data, results);
        return !results.empty() && results.front().GetGameObject() == area->GetGameObject();
    }
    UIPolygonCollider* area = nullptr;
    engine::PolygonCollider2D* polygon = nullptr;
};

TEST_F(UIPolygonColliderTest, OnlyPointsInsideThePolygonHit) {
    struct Case {
        engine::Vector2 point;
        bool hit;
    };
    const Case cases[] = {
        {{560, 280}, true},   // inside the triangle
        {{700, 270}, true},   // near its lower-right corner
        {{720, 440}, false},  // inside the square, outside the triangle
        {{639, 359}, true},   // just inside the diagonal
        {{645, 365}, false},  // just outside it
        {{900, 280}, false},  // outside the square
    };
    for (const Case& c : cases) EXPECT_EQ(Hit(c.point), c.hit) << c.point.x << "," << c.point.y;

    polygon->SetEnabled(false);
    EXPECT_FALSE(Hit({560, 280})) << "a disabled polygon contains nothing";
    polygon->SetEnabled(true);
    engine::Destroy(polygon);
    EXPECT_FALSE(Hit({560, 280})) << "without a polygon nothing is hit";
}

TEST_F(UIPolygonColliderTest, DrawsNothing) {
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(area->MeshRebuildCount(), 1);
    EXPECT_TRUE(area->GetMesh().vertices.empty());
    EXPECT_EQ(area->GetMesh().TriangleCount(), 0);
}

}  // namespace
}  // namespace host
