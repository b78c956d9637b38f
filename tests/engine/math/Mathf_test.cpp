/*
 * Checks scalar helpers against worked values, mainly at the edges where they clamp, wrap or
 * round. The tables hold inputs or finished results, and one loop compares them. The integer
 * conversions get their own table, since a plain C++ cast of an out-of-range float is undefined.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

using engine::Mathf;

TEST(Mathf, ClampAndLerpFamily) {
    struct Case {
        float got, want;
    };
    // The results are computed while the table is built, so a failure is identified only by its
    // index. InverseLerp(3, 3, 3) has an empty range and must give 0, not divide by zero. A
    // reversed range works: (3.5 - 4) / (2 - 4) = 0.25. PingPong(4, 3) climbs to 3 and comes back
    // to 2.
    const Case cases[] = {
        {Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f},   {Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f},
        {Mathf::Clamp01(1.5f), 1.0f},             {Mathf::Clamp01(0.25f), 0.25f},
        {Mathf::Lerp(2.0f, 4.0f, 0.5f), 3.0f},    {Mathf::Lerp(2.0f, 4.0f, 3.0f), 4.0f},
        {Mathf::LerpUnclamped(2, 4, 3), 8.0f},    {Mathf::InverseLerp(2, 4, 3), 0.5f},
        {Mathf::InverseLerp(2, 4, 10), 1.0f},     {Mathf::InverseLerp(3, 3, 3), 0.0f},
        {Mathf::InverseLerp(4, 2, 3.5f), 0.25f},  {Mathf::Repeat(7.5f, 3.0f), 1.5f},
        {Mathf::Repeat(-1.0f, 3.0f), 2.0f},       {Mathf::PingPong(4.0f, 3.0f), 2.0f},
        {Mathf::DeltaAngle(350.0f, 10.0f), 20.0f}, {Mathf::DeltaAngle(10.0f, 350.0f), -20.0f},
        {Mathf::Ceil(1.2f), 2.0f},                {Mathf::Floor(-1.2f), -2.0f},
        {Mathf::MoveTowards(0, 10, 4), 4.0f},     {Mathf::MoveTowards(9, 10, 4), 10.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NEAR(cases[i].got, cases[i].want, 1e-5f) << "case " << i;
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
    // Floor goes towards minus infinity; a plain cast would give 0 here.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves to even
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_NEAR(180.0f * Mathf::Deg2Rad, Mathf::PI, 1e-6f);
}

// Whole-number conversions have a result for every float: past the int range they clamp to
// its ends, NaN gives 0.
TEST(Mathf, ToIntConversionsClampOutsideTheIntRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v;
        int ceil, floor, round;
    };
    // The largest int has no exact float and rounds up to 2^31, so 2^31 itself must already clamp.
    // Floats just below it are 128 apart, which makes 2147483520 the last one to convert exactly.
    // NaN fails every ordered comparison, so range checks alone do not catch it.
    const Case cases[] = {
        {9007199254740992.0f, kMax, kMax, kMax},  // 2^53
        {2147483648.0f, kMax, kMax, kMax},        // 2^31
        {2147483520.0f, 2147483520, 2147483520, 2147483520},  // the largest float below 2^31
        {-2147483648.0f, kMin, kMin, kMin},
        {-3e9f, kMin, kMin, kMin},
        {inf, kMax, kMax, kMax},
        {-inf, kMin, kMin, kMin},
        {nan, 0, 0, 0},
        {-0.5f, 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
    }
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The tolerance grows with the values: 0.5 is negligible next to a million, while 0.001 next
    // to 0 is not.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-3f));
}
