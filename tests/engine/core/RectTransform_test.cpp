/*
 * Checks how anchors, pivot, anchoredPosition and sizeDelta together give a rectangle's size, its
 * local position and its world corners. A rectangle without a parent is measured against the
 * static screen size instead. The tests set the fields directly and read the results through the
 * getters, with no layout call in between.
 */
#include "engine/core/RectTransform.h"

#include "CoreTestUtil.h"

using namespace engine;

namespace {

// The screen size is static and one test changes it, so it is set to 1280x720 before each test and
// again afterwards.
class RectTransformTest : public coretest::CoreTest {
protected:
    RectTransformTest() { RectTransform::SetScreenSize({1280, 720}); }
    ~RectTransformTest() override { RectTransform::SetScreenSize({1280, 720}); }
    RectTransform* Make(const char* name, RectTransform* parent = nullptr) {
        RectTransform* r = GameObject::Create(name, true)->GetRectTransform();
        // False means that the world position is not preserved on attaching; the last test covers
        // the opposite choice.
        if (parent) r->SetParent(parent, false);
        return r;
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_FLOAT_EQ(r.x, x) << what;
    EXPECT_FLOAT_EQ(r.y, y) << what;
    EXPECT_FLOAT_EQ(r.width, w) << what;
    EXPECT_FLOAT_EQ(r.height, h) << what;
}

TEST_F(RectTransformTest, RectAndLocalPositionFromAnchorsPivotAndSize) {
    RectTransform* parent = Make("Parent");
    // With a centred pivot, the parent's local space runs from -200 to 200 across and from -100 to
    // 100 up, and local positions are measured in it.
    parent->anchorMin = parent->anchorMax = {0, 0};
    parent->sizeDelta = {400, 200};
    parent->pivot = {0.5f, 0.5f};
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;
        Vector2 localPosition;
    };
    // The rect is relative to the element's own pivot. For "corner", the anchor is at (-200, -100)
    // and the offset of 5 gives (-195, -95). For "top band", the anchor height of 100 less 10
    // gives 90, and the pivot on the top edge makes the rect run from -60 to 0.
    const Case cases[] = {
        // Centred point anchors: size = sizeDelta, pivot at the parent's centre + offset.
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {-50, -25, 100, 50}, {10, 20}},
        // Stretch anchors: size = parent size + sizeDelta.
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}, {0, 0}},
        // Bottom-left corner anchor with a bottom-left pivot.
        {"corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 40}, {0, 0, 30, 40}, {-195, -95}},
        // Top stretch band with its pivot on top.
        {"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {-200, -60, 400, 60}, {0, 90}},
    };
    for (const Case& c : cases) {
        RectTransform* r = Make(c.name, parent);
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        r->anchoredPosition = c.anchoredPosition;
        r->sizeDelta = c.sizeDelta;
        ExpectRect(r->GetRect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height, c.name);
        EXPECT_EQ(r->GetLocalPosition().xy(), c.localPosition) << c.name;
        // Writing the local position back gives the same anchoring.
        r->SetLocalPosition(r->GetLocalPosition());
        // The setter has to invert the getter for each mix of anchors and pivot; otherwise merely
        // writing a position back would shift the element.
        EXPECT_EQ(r->anchoredPosition, c.anchoredPosition) << c.name;
    }
}

TEST_F(RectTransformTest, RootsAnchorToTheScreen) {
    RectTransform* root = Make("Canvas");
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->sizeDelta = {0, 0};
    ExpectRect(root->GetRect(), -640, -360, 1280, 720, "root");
    EXPECT_EQ(root->GetPosition().xy(), Vector2(640, 360));
    RectTransform::SetScreenSize({800, 600});
    // The rect follows the new screen size although nothing on the root was touched.
    ExpectRect(root->GetRect(), -400, -300, 800, 600, "after resize");
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsAndOffsets) {
    RectTransform* parent = Make("Parent");
    parent->sizeDelta = {400, 200};
    RectTransform* r = Make("R", parent);
    r->anchorMin = {0, 0};
    r->anchorMax = {0.5f, 1};
    // The anchors span half the parent's width, 200, and its full height, 200. sizeDelta is what
    // remains: 300 - 200 = 100 and 50 - 200 = -150.
    r->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    r->SetSizeWithCurrentAnchors(RectAxis::Vertical, 50);
    EXPECT_EQ(r->sizeDelta, Vector2(100, -150));
    EXPECT_EQ(r->GetRect().size(), Vector2(300, 50));
    // Offsets run from the anchors to the matching corners, so insets of 10 on each side of the
    // 200x200 anchor area leave 180x180.
    r->SetOffsetMin({10, 10});
    r->SetOffsetMax({-10, -10});
    EXPECT_EQ(r->GetOffsetMin(), Vector2(10, 10));
    EXPECT_EQ(r->GetOffsetMax(), Vector2(-10, -10));
    EXPECT_EQ(r->GetRect().size(), Vector2(180, 180));
}

TEST_F(RectTransformTest, WorldCornersFollowTheHierarchy) {
    RectTransform* parent = Make("Parent");
    parent->anchorMin = parent->anchorMax = {0, 0};
    parent->pivot = {0, 0};
    parent->sizeDelta = {200, 100};
    parent->anchoredPosition = {100, 50};
    parent->SetLocalScale({2, 2, 1});
    RectTransform* r = Make("R", parent);
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0, 0};
    r->sizeDelta = {10, 20};
    r->anchoredPosition = {5, 5};
    Vector3 c[4];
    r->GetWorldCorners(c);
    // The corners go clockwise from the bottom left. The parent's origin is at (100, 50) and its
    // scale of 2 applies to offset and size alike: 100 + 2 * 5 = 110, 50 + 2 * 5 = 60, and the
    // 10x20 child measures 20x40.
    EXPECT_EQ(c[0], Vector3(110, 60, 0));
    EXPECT_EQ(c[1], Vector3(110, 100, 0));
    EXPECT_EQ(c[2], Vector3(130, 100, 0));
    EXPECT_EQ(c[3], Vector3(130, 60, 0));
    // Anchors and pivots all at the bottom left make the local position equal to the anchored one;
    // z passes through unchanged.
    r->SetAnchoredPosition3D({1, 2, 3});
    EXPECT_EQ(r->GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(r->GetAnchoredPosition3D(), Vector3(1, 2, 3));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPosition) {
    RectTransform* a = Make("A");
    a->anchoredPosition = {100, 0};
    RectTransform* b = Make("B");
    b->anchoredPosition = {-50, 30};
    const Vector3 before = b->GetPosition();
    b->SetParent(a, true);
    EXPECT_EQ(b->GetPosition(), before);
    // A lies 100 to the right, so keeping B in place takes -50 - 100 = -150 in x, while y stays at
    // 30.
    EXPECT_EQ(b->anchoredPosition, Vector2(-150, 30));
}

}  // namespace
