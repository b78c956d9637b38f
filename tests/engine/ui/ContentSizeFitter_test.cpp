/*
 * Checks that a content size fitter sets a rect's size from the preferred or minimum size its
 * components report, on the chosen axis and without touching the anchors. Each test changes the
 * content or the fit mode and then runs a frame or a forced update, since the new size is read
 * after that pass.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <gtest/gtest.h>

#include <string>

#include "UiTestUtil.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"

using engine::ContentSizeFitter;

namespace {

class ContentSizeFitterTest : public uitest::UiTest {};

TEST_F(ContentSizeFitterTest, FitsTextToItsPreferredSizeKeepingAnchors) {
    auto* rt = MakeRect(CanvasObject(), "Label", {0, 0}, {100, 30});
    // With these anchors the rect's width is 640 plus sizeDelta.x, so reaching 500 takes a
    // negative sizeDelta.x of -140, not 500.
    rt->anchorMin = {0, 0.5f};
    rt->anchorMax = {0.5f, 0.5f};  // stretched horizontally over 640 units
    auto* text = rt->GetGameObject()->AddComponent<engine::Text>();
    text->SetFont(std::make_shared<engine::Font>());  // fixed advance: 10 per character at 20
    text->SetFontSize(20);
    text->SetText(std::string(50, 'x'));  // 50 units x 10 = 500 wide
    auto* fitter = rt->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    engine->Frame();
    EXPECT_FLOAT_EQ(rt->GetRect().width, 500);
    EXPECT_EQ(rt->anchorMax, engine::Vector2(0.5f, 0.5f)) << "anchors are kept";
    EXPECT_FLOAT_EQ(rt->GetRect().height, 30) << "the unconstrained axis is left alone";
    // The text changing re-fits in the next frame.
    text->SetText("abc");
    // Three characters at 10 units each give 30.
    engine->Frame();
    EXPECT_FLOAT_EQ(rt->GetRect().width, 30);
}

TEST_F(ContentSizeFitterTest, MinSizeUsesTheMinimum) {
    auto* rt = MakeRect(CanvasObject(), "Box", {0, 0}, {100, 100});
    auto* le = rt->GetGameObject()->AddComponent<engine::LayoutElement>();
    // The two heights differ so that the result shows which one the fit mode picked.
    le->SetMinHeight(40);
    le->SetPreferredHeight(70);
    auto* fitter = rt->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::MinSize);
    engine->Frame();
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 40);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    engine::Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 70);
}

}  // namespace
