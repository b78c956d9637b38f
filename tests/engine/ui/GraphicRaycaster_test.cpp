/*
 * Checks which graphics a raycast at a screen point returns and in what order. The tests build
 * small hierarchies of images, ask the event system for the hits through HitsAt, and compare the
 * object names from nearest to farthest. They cover overlap, rect edges, the settings that take a
 * graphic or a group out of the result, an overridden validity test, and a scaled canvas.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

using engine::RaycastResult;

namespace {

class GraphicRaycasterTest : public uitest::UiTest {
public:
    // Returns the names of the hit objects in the order of the results. The point is in screen
    // pixels, so positions relative to the canvas centre must go through Screen first. The vector
    // starts with one entry, which would show up as an extra name if RaycastAll appended instead
    // of replacing.
    std::vector<std::string> HitsAt(engine::Vector2 screen) {
        engine::PointerEventData data(events);
        data.position = screen;
        std::vector<RaycastResult> results{RaycastResult{}};  // stale entry: must be cleared
        events->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& r : results) names.push_back(r.GetGameObject() ? r.GetGameObject()->name : "?");
        return names;
    }
};

TEST_F(GraphicRaycasterTest, NearestFirstByHierarchyAndSortingOrder) {
    auto* back = MakeImage(CanvasObject(), "Back", {0, 0}, {400, 400});
    MakeImage(back->GetGameObject(), "Child", {0, 0}, {100, 100});
    MakeImage(CanvasObject(), "Front", {50, 0}, {100, 100});
    engine::Canvas* top = MakeCanvas("Top", 5);
    MakeImage(top->GetGameObject(), "Popup", {0, 0}, {60, 60});
    // All four cover this point. Popup leads through its canvas's sorting order 5, Front beats
    // Back as the later sibling, and Child beats Back because children are drawn over their
    // parent.
    EXPECT_EQ(HitsAt(Screen({10, 0})), (std::vector<std::string>{"Popup", "Front", "Child", "Back"}));
    EXPECT_EQ(HitsAt(Screen({-100, 0})), (std::vector<std::string>{"Back"}));
    EXPECT_TRUE(HitsAt(Screen({300, 300})).empty());
}

TEST_F(GraphicRaycasterTest, EdgesMinInclusiveMaxExclusive) {
    MakeImage(CanvasObject(), "Box", {0, 0}, {100, 100});  // screen 590..690 x 310..410
    struct Case {
        engine::Vector2 p;
        bool hit;
    };
    // The lower edges 590 and 310 count as inside, the upper edges 690 and 410 do not, so two
    // boxes that touch never both claim a point on the shared edge.
    for (Case c : {Case{{590, 310}, true}, Case{{689.9f, 409.9f}, true}, Case{{690, 360}, false},
                   Case{{640, 410}, false}, Case{{589.9f, 360}, false}})
        EXPECT_EQ(!HitsAt(c.p).empty(), c.hit) << c.p.x << "," << c.p.y;
}

struct FilterCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; what they need arrives
    // as the top image and the group object that is its parent.
    void (*setup)(engine::Image* top, engine::GameObject* group);
    std::vector<std::string> expected;
};

TEST_F(GraphicRaycasterTest, TargetsGroupsAndInactiveObjectsAreFiltered) {
    const std::vector<FilterCase> cases{
        {"plain", [](engine::Image*, engine::GameObject*) {}, {"Top", "Bottom"}},
        {"raycastTarget off", [](engine::Image* t, engine::GameObject*) { t->raycastTarget = false; }, {"Bottom"}},
        {"disabled", [](engine::Image* t, engine::GameObject*) { t->SetEnabled(false); }, {"Bottom"}},
        {"inactive", [](engine::Image* t, engine::GameObject*) { t->GetGameObject()->SetActive(false); }, {"Bottom"}},
        {"group not blocking",
         [](engine::Image*, engine::GameObject* g) { g->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; },
         {"Bottom"}},
        {"inner group ignores parents",
         [](engine::Image* t, engine::GameObject* g) {
             g->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
             // This group sits on Top itself and stops the lookup there, so the non-blocking group
             // above it has no say.
             auto* inner = t->GetGameObject()->AddComponent<engine::CanvasGroup>();
             inner->ignoreParentGroups = true;
         },
         {"Top", "Bottom"}},
        {"disabled group",
         [](engine::Image*, engine::GameObject* g) {
             auto* cg = g->AddComponent<engine::CanvasGroup>();
             cg->blocksRaycasts = false;
             // A disabled group counts as absent, so its blocksRaycasts value has no effect.
             cg->SetEnabled(false);
         },
         {"Top", "Bottom"}},
    };
    for (const auto& c : cases) {
        // Bottom stays outside the group, so it is expected in every case and shows that the setup
        // removed Top alone and not the whole hit list.
        auto* bottom = MakeImage(CanvasObject(), "Bottom", {0, 0}, {200, 200});
        auto* group = MakeRect(CanvasObject(), "Group", {0, 0}, {200, 200})->GetGameObject();
        auto* top = MakeImage(group, "Top", {0, 0}, {100, 100});
        c.setup(top, group);
        EXPECT_EQ(HitsAt(Screen({0, 0})), c.expected) << c.name;
        // Both trees go before the next case, whose images share the same names and places.
        engine::Destroy(bottom->GetGameObject());
        engine::Destroy(group);
    }
}

// A hit area that only accepts the left half of its rect.
class LeftHalfOnly : public engine::Image {
public:
    // The point is in screen pixels: 640 is the middle of the 1280 wide screen, where the test
    // centres the rect.
    bool IsRaycastLocationValid(engine::Vector2 p) const override { return p.x < 640; }
};

TEST_F(GraphicRaycasterTest, OverriddenValidityTestDecides) {
    MakeRect(CanvasObject(), "Half", {0, 0}, {100, 100})->GetGameObject()->AddComponent<LeftHalfOnly>();
    EXPECT_EQ(HitsAt(Screen({-20, 0})), (std::vector<std::string>{"Half"}));
    // Screen x 660 is inside the rect, which ends at 690, so the override is what rejects it.
    EXPECT_TRUE(HitsAt(Screen({20, 0})).empty());
}

TEST_F(GraphicRaycasterTest, ScaledCanvasMapsScreenPoints) {
    auto* scaler = CanvasObject()->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({640, 360});  // 1280x720 screen: factor 2
    EXPECT_FLOAT_EQ(canvas->GetScaleFactor(), 2);
    MakeImage(CanvasObject(), "Box", {50, 0}, {20, 20});  // canvas units: screen x 720..760
    // The box centre is at 640 + 50 x 2 = 740. Without scaling the box would span 680 to 700 and
    // this point would miss it.
    EXPECT_EQ(HitsAt({740, 360}), (std::vector<std::string>{"Box"}));
    EXPECT_TRUE(HitsAt({700, 360}).empty());
}

}  // namespace
