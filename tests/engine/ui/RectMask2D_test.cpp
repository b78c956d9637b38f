/*
 * Checks how a rectangular mask limits the images below it, both in what a raycast hits and in the
 * clip rectangle and culled state each image carries. The fixture supplies one mask, and the tests
 * hang images or a second mask under it. Clip and cull results are read after a frame or a forced
 * canvas update, since moving or reparenting an image is followed by such a pass before the
 * checks. Screen positions are offsets from the centre at (640, 360).
 */
#include "engine/ui/RectMask2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MaskableGraphic.h"

namespace {

// A 200x200 mask at the screen centre (540..740 x 260..460) with images inside it.
class RectMask2DTest : public uitest::UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        mask = MakeRect(CanvasObject(), "Mask", {0, 0}, {200, 200})->GetGameObject()->AddComponent<engine::RectMask2D>();
    }
    // Returns the names of the objects hit, in the order RaycastAll reports them. The mask object
    // carries no graphic, so it does not appear itself.
    std::vector<std::string> HitsAt(engine::Vector2 screen) {
        engine::PointerEventData data(events);
        data.position = screen;
        std::vector<engine::RaycastResult> results;
        events->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& r : results) names.push_back(r.GetGameObject()->name);
        return names;
    }
    engine::GameObject* Masked() const { return mask->GetGameObject(); }
    engine::RectMask2D* mask = nullptr;
};

TEST_F(RectMask2DTest, RaycastsBelowTheMaskStopAtItsEdges) {
    MakeImage(Masked(), "Wide", {0, 0}, {400, 100});  // 440..840: reaches past both sides
    MakeImage(CanvasObject(), "Outside", {250, 0}, {100, 100});
    struct Case {
        engine::Vector2 p;
        std::vector<std::string> hits;
    };
    const std::vector<Case> cases{
        {Screen({0, 0}), {"Wide"}},
        {Screen({-100, 0}), {"Wide"}},   // the mask's left edge is inside
        {Screen({100, 0}), {}},          // its right edge is not
        {Screen({-150, 0}), {}},         // the image is there, the mask is not
        {Screen({250, 0}), {"Outside"}}, // what is not below the mask is not clipped
    };
    for (const Case& c : cases) EXPECT_EQ(HitsAt(c.p), c.hits) << c.p.x;
    mask->SetEnabled(false);
    // No frame runs after the mask is disabled, so the hit test has to notice the change by
    // itself.
    EXPECT_EQ(HitsAt(Screen({-150, 0})), (std::vector<std::string>{"Wide"})) << "a disabled mask clips nothing";
}

TEST_F(RectMask2DTest, GraphicsWhollyOutsideAreCulledAndTold) {
    auto* inside = MakeImage(Masked(), "Inside", {0, 0}, {50, 50});
    // Centred on the mask's right edge at 740, it spans 715..765: half in, half out, so it is kept
    // and clipped.
    auto* partly = MakeImage(Masked(), "Partly", {100, 0}, {50, 50});
    auto* touching = MakeImage(Masked(), "Touching", {125, 0}, {50, 50});  // its left edge on the mask's right
    auto* outside = MakeImage(Masked(), "Outside", {0, 300}, {50, 50});
    std::vector<bool> told;
    outside->onCullStateChanged.AddListener([&](bool culled) { told.push_back(culled); });
    engine->Frame();
    EXPECT_FALSE(inside->IsCulled());
    EXPECT_FALSE(partly->IsCulled());
    // It spans 740..790, so it shares an edge with the mask but no area, and that counts as
    // outside.
    EXPECT_TRUE(touching->IsCulled());
    EXPECT_TRUE(outside->IsCulled());
    EXPECT_EQ(partly->GetClipRect(), engine::Rect(540, 260, 200, 200));
    EXPECT_EQ(told, std::vector<bool>{true});
    outside->GetRectTransform()->anchoredPosition = {0, 50};
    engine->Frame();
    EXPECT_FALSE(outside->IsCulled());
    // The listener hears changes only: one true on leaving, one false on coming back to 385..435,
    // within the mask's 260..460.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    outside->GetRectTransform()->anchoredPosition = {0, 300};
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(outside->IsCulled()) << "a forced canvas update clips too";
    EXPECT_TRUE(HitsAt(Screen({0, 300})).empty());
}

TEST_F(RectMask2DTest, NestedMasksClipToTheirOverlapAndLeavingAMaskUnclips) {
    auto* inner = MakeRect(Masked(), "Inner", {100, 0}, {200, 100})->GetGameObject()->AddComponent<engine::RectMask2D>();
    auto* a = MakeImage(inner->GetGameObject(), "A", {0, 0}, {20, 20});
    // Its centre is 640 + 100 + 80 = 820, so it spans 810..830, beyond the outer mask's edge at
    // 740.
    auto* b = MakeImage(inner->GetGameObject(), "B", {80, 0}, {20, 20});  // inside Inner, outside Mask
    auto* unmaskable = MakeImage(inner->GetGameObject(), "Free", {80, 0}, {20, 20});
    unmaskable->SetMaskable(false);
    engine->Frame();
    EXPECT_EQ(a->GetClipRect(), engine::Rect(640, 310, 100, 100)) << "Inner (640..840) cut by Mask (..740)";
    EXPECT_FALSE(a->IsCulled());
    EXPECT_TRUE(b->IsCulled());
    EXPECT_FALSE(unmaskable->HasClipRect());
    // The move keeps the place on screen, so B stays at 820, which is 180 right of the centre and
    // is where the raycast below looks.
    b->GetTransform()->SetParent(CanvasObject()->GetTransform(), true);
    engine->Frame();
    EXPECT_FALSE(b->HasClipRect());
    EXPECT_FALSE(b->IsCulled()) << "out of every mask: drawn and hit again";
    // Free covers the same point but is still below both masks: being unmaskable spares it the
    // clip rectangle, not the masks' limit on raycasts.
    EXPECT_EQ(HitsAt(Screen({180, 0})), (std::vector<std::string>{"B"}));
}

}  // namespace
