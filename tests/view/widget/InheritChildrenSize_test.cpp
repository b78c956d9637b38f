#include "view/widget/InheritChildrenSize.h"

#include <gtest/gtest.h>

#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "view/ViewFixture.h"

namespace host {
namespace {

// A row (a horizontal layout group that leaves its children's sizes alone) holding a 300 x 50
// strip whose children are 40, 60 and 100 wide (and 10, 20, 30 high).
class InheritChildrenSizeTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        row = MakeRect(CanvasObject(), "Row", {0, 0}, {800, 100});
        auto* group = row->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
        group->SetChildControlWidth(false);
        group->SetChildForceExpandWidth(false);
        strip = MakeRect(row->GetGameObject(), "Strip", {0, 0}, {300, 50});
        inherit = strip->GetGameObject()->AddComponent<InheritChildrenSize>();
        const float sizes[][2] = {{40, 10}, {60, 20}, {100, 30}};
        for (const auto& s : sizes) {
            auto* child = MakeRect(strip->GetGameObject(), "Child", {0, 0}, {1, 1})->GetGameObject();
            auto* e = child->AddComponent<engine::LayoutElement>();
            e->SetPreferredWidth(s[0]);
            e->SetPreferredHeight(s[1]);
        }
    }
    engine::RectTransform* row = nullptr;
    engine::RectTransform* strip = nullptr;
    InheritChildrenSize* inherit = nullptr;
};

TEST_F(InheritChildrenSizeTest, TheFlaggedAxisBecomesTheSumOfTheChildren) {
    struct Case {
        bool width, height;
        float w, h;  // size and preferred size afterwards
    };
    for (const Case& c : {Case{true, false, 200, 50}, Case{false, true, 300, 60}, Case{true, true, 200, 60}}) {
        strip->sizeDelta = {300, 50};
        inherit->m_Width = 300;
        inherit->m_Height = 50;
        inherit->SetCalcWidth(c.width);
        inherit->SetCalcHeight(c.height);
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(strip);
        SCOPED_TRACE(std::to_string(c.width) + std::to_string(c.height));
        EXPECT_FLOAT_EQ(strip->GetRect().width, c.w);
        EXPECT_FLOAT_EQ(strip->GetRect().height, c.h);
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredWidth(strip), c.w);
        EXPECT_FLOAT_EQ(engine::LayoutUtility::GetPreferredHeight(strip), c.h);
        EXPECT_FLOAT_EQ(inherit->MinWidth(), 0);
        EXPECT_FLOAT_EQ(inherit->FlexibleHeight(), 0);
    }
}

TEST_F(InheritChildrenSizeTest, StartsFromItsOwnSizeAndFollowsItsChildrenInTheFrameUpdate) {
    EXPECT_FLOAT_EQ(inherit->PreferredWidth(), 300) << "the size it had when it was made";
    EXPECT_FLOAT_EQ(inherit->PreferredHeight(), 50);
    inherit->SetCalcWidth(true);  // marks the row's layout for the next canvas update
    engine->Frame();
    EXPECT_FLOAT_EQ(strip->GetRect().width, 200);

    // A new child (a label of 4 x 10 px) counts from the next rebuild, which setting a flag asks for.
    auto* label = MakeRect(strip->GetGameObject(), "Label", {0, 0}, {1, 1})->GetGameObject()->AddComponent<engine::Text>();
    label->SetFont(std::make_shared<engine::Font>());  // fixed advance: 10 per character at 20
    label->SetFontSize(20);
    label->SetText("abcd");
    inherit->SetCalcWidth(true);
    engine->Frame();
    EXPECT_FLOAT_EQ(strip->GetRect().width, 240);
}

}  // namespace
}  // namespace host
