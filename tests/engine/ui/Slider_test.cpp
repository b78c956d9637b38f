/*
 * Drives a slider through its setters and one simulated press, then checks the stored value, the
 * change callbacks and the fill's anchor. Each slider is built on a fresh object with its range
 * set before any listener is attached, so the callbacks recorded come from the writes under test.
 * Expected values follow one path: clamp to the range, round if whole numbers are on, store, and
 * notify if the stored value differs.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestUtil.h"

using engine::Slider;

namespace {

class SliderTest : public uitest::UiTest {
protected:
    Slider* Make(float mn, float mx, bool whole) {
        auto* go = MakeRect(CanvasObject(), "Slider", {0, 0}, {200, 20})->GetGameObject();
        go->AddComponent<engine::Image>();  // the background takes the raycast
        auto* s = go->AddComponent<Slider>();
        s->SetMinValue(mn);
        s->SetMaxValue(mx);
        s->SetWholeNumbers(whole);
        return s;
    }
};

struct ClampCase {
    float mn, mx;
    bool whole;
    float written, expected;
};

// NaN compares false with both bounds, so it needs its own row: in the range 0..1 it must end at
// 0. With whole numbers on, 14.6 rounds to 15, while 99 stops at the maximum, 20.
TEST_F(SliderTest, ValueIsClampedToTheRange) {
    const std::vector<ClampCase> cases{
        {0, 1, false, 0.5f, 0.5f},          {0, 1, false, 1.5f, 1.0f},   {0, 1, false, -2.0f, 0.0f},
        {0, 1, false, 524288.0f / 1048575.0f, 524288.0f / 1048575.0f},    {10, 20, true, 14.6f, 15.0f},
        {10, 20, true, 99.0f, 20.0f},       {-5, 5, false, -7.0f, -5.0f}, {0, 1, false, NAN, 0.0f},
    };
    for (const auto& c : cases) {
        Slider* s = Make(c.mn, c.mx, c.whole);
        s->SetValue(c.written);
        EXPECT_FLOAT_EQ(s->GetValue(), c.expected) << "range " << c.mn << ".." << c.mx << " wrote " << c.written;
    }
}

TEST_F(SliderTest, FiresOnlyWhenTheStoredValueChanges) {
    Slider* s = Make(0, 1, false);
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetValue(0.25f);
    s->SetValue(0.25f);
    s->SetValue(3.0f);
    s->SetValue(7.0f);  // still clamped to 1: no change
    s->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f}));
}

TEST_F(SliderTest, NarrowingTheRangeReclampsAndNotifies) {
    Slider* s = Make(0, 10, false);
    s->SetValue(8);
    // The listener is attached after the write of 8, so the list holds just the 5 caused by the
    // new maximum.
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetMaxValue(5);
    EXPECT_FLOAT_EQ(s->GetValue(), 5);
    EXPECT_EQ(seen, (std::vector<float>{5.0f}));
}

TEST_F(SliderTest, FillFollowsTheNormalisedValueAndTapSetsIt) {
    Slider* s = Make(0, 100, false);
    auto* fill = MakeRect(s->GetGameObject(), "Fill", {0, 0}, {0, 0});
    s->fillRect = fill;
    s->SetValue(25);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
    // The slider spans x 540..740 on screen; a press at 3/4 of it sets 75.
    events->Tap(Screen({50, 0}));
    EXPECT_NEAR(s->GetValue(), 75.0f, 0.01f);
}

}  // namespace
