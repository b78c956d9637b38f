/*
 * Checks how horizontal and vertical layout groups size and place their children. Child makes a
 * rect with a LayoutElement that states its preferred size, the groups do their work in a frame's
 * layout pass or in a direct call, and Left and Top turn the resulting positions into edges
 * measured from the group's upper left corner. The cases cover alignment, expansion, children
 * added, ignored or switched off later, sizes left to the children, reversed order, and sizes that
 * change between two rebuilds.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestUtil.h"
#include "engine/core/Destroy.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/VerticalLayoutGroup.h"

using engine::LayoutElement;
using engine::RectTransform;
using engine::TextAnchor;

namespace {

class HorizontalOrVerticalLayoutGroupTest : public uitest::UiTest {
public:
    // The rect starts at 10x10, so sizes that match the preferred values show that the group has
    // set them. Rects made without this helper have no LayoutElement.
    RectTransform* Child(RectTransform* parent, const std::string& name, float preferredWidth, float preferredHeight) {
        auto* rt = MakeRect(parent->GetGameObject(), name, {0, 0}, {10, 10});
        auto* le = rt->GetGameObject()->AddComponent<LayoutElement>();
        le->SetPreferredWidth(preferredWidth);
        le->SetPreferredHeight(preferredHeight);
        return rt;
    }
    // Left edge of the child, measured from the group's left edge.
    static float Left(const RectTransform* c) { return c->anchoredPosition.x - c->sizeDelta.x * c->pivot.x; }
    // Top edge of the child, measured downwards from the group's top edge. A 50-high child with
    // its pivot in the middle and y = -25 gives -(-25 + 25) = 0.
    static float Top(const RectTransform* c) { return -(c->anchoredPosition.y + c->sizeDelta.y * (1 - c->pivot.y)); }
};

struct RowCase {
    const char* name;
    TextAnchor alignment;
    bool forceExpandWidth;
    std::vector<float> lefts, widths;
};

TEST_F(HorizontalOrVerticalLayoutGroupTest, HorizontalRowPlacesChildrenByPreferredSizeAndAlignment) {
    // Left padding 5, widths 40, 60 and 100 and two gaps of 10 add up to 225, which leaves 75 of
    // the 300. Centring shifts the row by 37.5, so it starts at 42.5; right alignment shifts it by
    // 75, to 80. Force expand gives 25 more to each child, so A is 65 wide and B starts at 5 + 65
    // + 10 = 80.
    const std::vector<RowCase> cases{
        {"upper left", TextAnchor::UpperLeft, false, {5, 55, 125}, {40, 60, 100}},
        {"middle center", TextAnchor::MiddleCenter, false, {42.5f, 92.5f, 162.5f}, {40, 60, 100}},
        {"upper right", TextAnchor::UpperRight, false, {80, 130, 200}, {40, 60, 100}},
        {"force expand", TextAnchor::UpperLeft, true, {5, 80, 175}, {65, 85, 125}},
    };
    for (const auto& c : cases) {
        auto* row = MakeRect(CanvasObject(), "Row", {0, 0}, {300, 50});
        auto* group = row->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        group->SetSpacing(10);
        group->SetPadding({5, 0, 0, 0});
        group->SetChildAlignment(c.alignment);
        group->SetChildForceExpandWidth(c.forceExpandWidth);
        std::vector<RectTransform*> kids{Child(row, "A", 40, 20), Child(row, "B", 60, 20), Child(row, "C", 100, 20)};
        engine->Frame();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            EXPECT_FLOAT_EQ(Left(kids[i]), c.lefts[i]) << c.name << " child " << i;
            EXPECT_FLOAT_EQ(kids[i]->sizeDelta.x, c.widths[i]) << c.name << " child " << i;
            EXPECT_FLOAT_EQ(kids[i]->sizeDelta.y, 50) << c.name << ": height expands to the row";
        }
        // The preferred width is the same in all cases: alignment and force expand use the spare
        // room but do not ask for more.
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(row), 225) << c.name;
        // Each case builds its own row, so the old one is removed first.
        engine::Destroy(row->GetGameObject());
    }
}

TEST_F(HorizontalOrVerticalLayoutGroupTest, VerticalColumnStacksTopDownAndFollowsNewChildren) {
    auto* col = MakeRect(CanvasObject(), "Col", {0, 0}, {100, 400});
    auto* group = col->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->SetSpacing(4);
    group->SetChildForceExpandHeight(false);
    auto* a = Child(col, "A", 10, 30);
    auto* b = Child(col, "B", 10, 50);
    engine->Frame();
    EXPECT_FLOAT_EQ(Top(a), 0);
    // A's height of 30 plus the spacing of 4. The column has room to spare, but with force expand
    // off the children stay at their preferred heights.
    EXPECT_FLOAT_EQ(Top(b), 34);
    // Across the column the child is stretched to the full 100 despite its preferred width of 10,
    // as width expansion was left on.
    EXPECT_FLOAT_EQ(b->sizeDelta.x, 100);
    // A child added later (nobody marks the layout) is picked up by the group's own check.
    auto* c = Child(col, "C", 10, 20);
    // Moves C from the end to the top, so both a new child and a new order have to be noticed. Two
    // frames are allowed for that.
    c->SetSiblingIndex(0);
    engine->Frame();
    engine->Frame();
    EXPECT_FLOAT_EQ(Top(c), 0);
    EXPECT_FLOAT_EQ(Top(a), 24);
    // C takes 20 + 4, so A starts at 24, and B follows at 24 + 30 + 4.
    EXPECT_FLOAT_EQ(Top(b), 58);
    // An ignored or inactive child takes no room.
    c->GetGameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    b->GetGameObject()->SetActive(false);
    // Added last, after B. With C ignored and B inactive it follows A directly, at 30 + 4, and
    // neither of the two leaves a gap behind.
    auto* d = Child(col, "D", 10, 10);
    engine->Frame();
    engine->Frame();
    EXPECT_FLOAT_EQ(Top(a), 0);
    EXPECT_FLOAT_EQ(Top(d), 34);
}

TEST_F(HorizontalOrVerticalLayoutGroupTest, ChildrenWithoutControlKeepTheirSize) {
    auto* row = MakeRect(CanvasObject(), "Row", {0, 0}, {300, 50});
    auto* group = row->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // With control off the group reads the children's own sizes and moves them without resizing;
    // force expand is off too, so no spare room is spread between them.
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    group->SetChildAlignment(TextAnchor::MiddleLeft);
    auto* a = MakeRect(row->GetGameObject(), "A", {0, 0}, {30, 20});
    auto* b = MakeRect(row->GetGameObject(), "B", {0, 0}, {70, 10});
    engine->Frame();
    EXPECT_FLOAT_EQ(a->sizeDelta.x, 30);
    // No spacing is set, so B begins where the 30 wide A ends.
    EXPECT_FLOAT_EQ(Left(b), 30);
    // Half of the 40 units that the 10-high child leaves free.
    EXPECT_FLOAT_EQ(Top(b), 20) << "centred in the 50-high row";
}

// Reversed, the last child comes first and each keeps its own size.
TEST_F(HorizontalOrVerticalLayoutGroupTest, ReverseArrangementStacksLastChildFirst) {
    auto* col = MakeRect(CanvasObject(), "Col", {0, 0}, {100, 400});
    auto* group = col->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    group->SetReverseArrangement(true);
    auto* a = Child(col, "A", 10, 30);
    auto* b = Child(col, "B", 10, 50);
    auto* c = Child(col, "C", 10, 20);
    engine->Frame();
    // C is 20 high and B 50, so B starts at 20 and A at 20 + 50 = 70.
    EXPECT_FLOAT_EQ(Top(c), 0);
    EXPECT_FLOAT_EQ(Top(b), 20);
    EXPECT_FLOAT_EQ(Top(a), 70);
    EXPECT_FLOAT_EQ(c->sizeDelta.y, 20);
    EXPECT_FLOAT_EQ(b->sizeDelta.y, 50);
    EXPECT_FLOAT_EQ(a->sizeDelta.y, 30);
}

// Sizes gathered for a rebuild serve only that rebuild: a group placing its children on its
// own afterwards, or the next rebuild, reads the children's sizes again.
TEST_F(HorizontalOrVerticalLayoutGroupTest, ChildSizesAreReadAgainAfterTheRebuild) {
    auto* col = MakeRect(CanvasObject(), "Col", {0, 0}, {100, 400});
    auto* group = col->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    auto* a = Child(col, "A", 10, 30);
    auto* b = Child(col, "B", 10, 50);
    engine->Frame();
    // Makes sure that a first rebuild has read 50, so that the 70 below cannot be the value from
    // the start.
    ASSERT_FLOAT_EQ(b->sizeDelta.y, 50);
    b->GetGameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(70);
    // Called directly, with no frame and no new gathering of sizes before it, so the group has to
    // ask the child itself.
    group->SetLayoutVertical();
    EXPECT_FLOAT_EQ(b->sizeDelta.y, 70);
    a->GetGameObject()->GetComponent<LayoutElement>()->SetPreferredHeight(40);
    engine->Frame();
    EXPECT_FLOAT_EQ(a->sizeDelta.y, 40);
    // B moves down with A's new height, and its own 70 from the direct call still holds after the
    // full rebuild.
    EXPECT_FLOAT_EQ(Top(b), 40);
    EXPECT_FLOAT_EQ(b->sizeDelta.y, 70);
}

}  // namespace
