/*
 * Checks a content size fitter that caps the preferred size on each axis by a maximum, where zero
 * or less means no cap.
 */
#include "view/widget/MyContentSizeFitter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "view/ViewFixture.h"

namespace host {
namespace {

using Fit = engine::ContentSizeFitter::FitMode;

// A label whose text measures 500 x 24 (50 characters at 10 px), sized by the fitter.
class MyContentSizeFitterTest : public gh::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The 100 x 100 start differs from the text's 500 x 24, so an axis left alone can be told
        // from a fitted one.
        rect = MakeRect(CanvasObject(), "Label", {0, 0}, {100, 100});
        auto* text = rect->GetGameObject()->AddComponent<engine::Text>();
        text->SetFont(std::make_shared<engine::Font>());  // fixed advance: 10 per character at 20
        text->SetFontSize(20);
        // Without overflow the text would wrap at the rect's width and no longer be a single line.
        text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
        text->SetText(std::string(50, 'x'));
        fitter = rect->GetGameObject()->AddComponent<MyContentSizeFitter>();
    }
    engine::RectTransform* rect = nullptr;
    MyContentSizeFitter* fitter = nullptr;
};

TEST_F(MyContentSizeFitterTest, PreferredSizeIsCappedByTheLimitOfItsAxis) {
    struct Case {
        Fit horizontal, vertical;
        float maxWidth, maxHeight;
        // The size expected after the rebuild. In the first case the width is the smaller of 500
        // and 300, and the unconstrained height stays 100.
        float width, height;
    };
    const Case cases[] = {
        {Fit::PreferredSize, Fit::Unconstrained, 300, 0, 300, 100},
        {Fit::PreferredSize, Fit::Unconstrained, 0, 0, 500, 100},     // 0: no limit
        {Fit::PreferredSize, Fit::Unconstrained, -5, 0, 500, 100},    // below 0: no limit
        {Fit::PreferredSize, Fit::Unconstrained, 800, 0, 500, 100},   // a limit above the content
        {Fit::Unconstrained, Fit::PreferredSize, 300, 10, 100, 10},
        {Fit::MinSize, Fit::MinSize, 300, 10, 0, 0},                  // the minimum is not limited
    };
    for (const Case& c : cases) {
        // An unconstrained axis keeps whatever size it had, so the result of the previous case
        // must be wiped out first.
        rect->sizeDelta = {100, 100};
        fitter->SetHorizontalFit(c.horizontal);
        fitter->SetVerticalFit(c.vertical);
        fitter->SetMaxWidth(c.maxWidth);
        fitter->SetMaxHeight(c.maxHeight);
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        SCOPED_TRACE(std::to_string(c.maxWidth) + " x " + std::to_string(c.maxHeight));
        EXPECT_FLOAT_EQ(rect->GetRect().width, c.width);
        EXPECT_FLOAT_EQ(rect->GetRect().height, c.height);
    }
}

TEST_F(MyContentSizeFitterTest, ANewLimitTakesEffectInTheNextFrame) {
    fitter->SetHorizontalFit(Fit::PreferredSize);
    engine->Frame();
    EXPECT_FLOAT_EQ(rect->GetRect().width, 500);
    // No rebuild is forced here: the setter itself has to mark the layout, or the width would stay
    // at 500.
    fitter->SetMaxWidth(300);
    engine->Frame();
    EXPECT_FLOAT_EQ(rect->GetRect().width, 300);
    EXPECT_FLOAT_EQ(fitter->GetMaxWidth(), 300);
}

}  // namespace
}  // namespace host
