/*
 * Checks the curve's evaluation, the upkeep of its key list and its JSON form. Curves are built
 * from keys or by the two factories and sampled inside, before and after their keys; then keys are
 * added, moved and removed through indices that shift as the list is kept in time order.
 */
#include "engine/asset/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsEnds) {
    // Flat tangents: the classic smoothstep 3s^2 - 2s^3 between 0 and 1.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Falls by 1/25 per unit of time: 1 - 5/25 = 0.8 at 5 and 0.5 at 12.5.
    const AnimationCurve line = AnimationCurve::Linear(0, 1, 25, 0);
    // An infinite outgoing tangent turns the segment into a step: the value stays 2 until time 1,
    // where the next key's 5 takes over.
    const AnimationCurve step({Keyframe{0, 2, 0, INFINITY}, Keyframe{1, 5, 0, 0}});
    // Slopes 1 out of (0, 0) and -1 into (2, 1): at s = 0.5, h01 = 1/2 and h10 = -h11 = 1/8, so
    // the value is 1/8 * 2 * 1 + 1/2 * 1 - 1/8 * 2 * -1 = 1.
    const AnimationCurve sloped({Keyframe{0, 0, 0, 1}, Keyframe{2, 1, -1, 0}});
    struct Case {
        const char* what;
        const AnimationCurve& curve;
        float t, expected;
    };
    // The quarter point of the ease is 3 * 0.0625 - 2 * 0.015625 = 0.15625; times outside the keys
    // take the value of the nearest end key.
    const std::vector<Case> cases = {
        {"ease start", ease, 0, 0},           {"ease quarter", ease, 0.25f, 0.15625f},
        {"ease middle", ease, 0.5f, 0.5f},    {"ease before", ease, -3, 0},
        {"ease after", ease, 9, 1},           {"line middle", line, 12.5f, 0.5f},
        {"line fifth", line, 5, 0.8f},        {"line after", line, 30, 0},
        {"step holds", step, 0.99f, 2},       {"step end", step, 1, 5},
        {"sloped middle", sloped, 1, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f);
    }
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe{1, 7, 0, 0}}).Evaluate(-5), 7.0f);
}

TEST(AnimationCurve, KeysStaySortedAndUnique) {
    AnimationCurve c;
    // AddKey returns the index at which the key lands: time 0 goes in front of time 2, then time 1
    // between them at index 1.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(1, 99), -1) << "one key per time";
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c.Keys()[2].value, 20);

    // The keys are at 0, 1 and 2; moving the first to time 3 puts it behind the others, so its new
    // index is 2.
    EXPECT_EQ(c.MoveKey(0, Keyframe{3, 30, 0, 0}), 2);
    EXPECT_EQ(c.Keys().front().time, 1);
    EXPECT_EQ(c.MoveKey(0, Keyframe{2, 0, 0, 0}), -1) << "a taken time is refused";
    EXPECT_EQ(c.Keys().front(), (Keyframe{1, 10, 0, 0})) << "and the key stays as it was";
    // An index outside the list is refused with -1 here, and ignored by RemoveKey(42) below, so
    // only one of the three keys goes.
    EXPECT_EQ(c.MoveKey(7, Keyframe{}), -1);
    c.RemoveKey(0);
    c.RemoveKey(42);
    EXPECT_EQ(c.Length(), 2);
}

TEST(AnimationCurve, JsonRoundTripKeepsStepTangents) {
    const AnimationCurve c({Keyframe{0, 1, 0, INFINITY}, Keyframe{0.5f, 0.25f, -1.5f, 2}, Keyframe{1, 0, 0, 0}});
    // The detour through text matters: JSON has no infinity and the library dumps one as null, so
    // the step tangent survives only if the curve's own format provides for it.
    const AnimationCurve back = AnimationCurve::FromJson(nlohmann::json::parse(c.ToJson().dump()));
    EXPECT_EQ(back, c);
    EXPECT_THROW(AnimationCurve::FromJson(nlohmann::json::object()), std::runtime_error);
    EXPECT_THROW(AnimationCurve::FromJson({{"keys", {{{"time", 0}, {"inTangent", "up"}}}}}), std::runtime_error);
}

}  // namespace
