/*
 * Pins down the vector types with small inputs whose answers can be worked out by hand. Directions
 * and projections are compared through Near or a float tolerance, and the rest mostly through the
 * types' own ==, which for Vector3 is itself tolerant.
 */
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

using namespace engine;

TEST(Vector3, CrossFollowsAxisOrder) {
    // x cross y = z in this frame's formula; the handedness only changes how it is drawn.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward()));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right()));
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up()));
    // Swapping the operands flips the sign, so this is the first product negated.
    EXPECT_TRUE(Near(Vector3::Cross(Vector3::up(), Vector3::right()), Vector3::back()));
}

TEST(Vector3, LengthsAndNormalising) {
    Vector3 v{3, 4, 12};
    // 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_FLOAT_EQ(v.Magnitude(), 13.0f);
    EXPECT_FLOAT_EQ(v.Normalized().Magnitude(), 1.0f);
    EXPECT_EQ(Vector3::zero().Normalized(), Vector3::zero());  // no NaN from a zero vector
    // A length of 1e-7 already counts as zero, so the result is zero and not a unit vector along
    // x.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
}

TEST(Vector3, LerpClampsButUnclampedDoesNot) {
    Vector3 a{0, 0, 0}, b{10, -10, 2};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(5, -5, 1));
    // A factor of 2 is clamped to 1 and gives b, and -1 is clamped to 0 and gives a. Unclamped, x
    // becomes 0 + 2 * 10 = 20.
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, -20, 4));
}

TEST(Vector3, EqualityTolerance) {
    // The sum rounds to the next float above 1, so the two differ in bits and only a tolerant ==
    // takes them as equal.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1 + 1e-7f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.001f, 2, 3));
}

TEST(Vector3, AnglesAndProjections) {
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-3f);
    // A zero vector has no direction; the angle is then 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
    // The axis need not be a unit vector: 30 / 100 * 10 = 3.
    EXPECT_TRUE(Near(Vector3::Project({2, 3, 4}, {0, 10, 0}), {0, 3, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({2, 3, 4}, Vector3::up()), {2, 0, 4}));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    // The step of 3 is longer than the distance of 1, so the move stops on the target.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0}));
}

TEST(Vector2, BasicsAndConversions) {
    Vector2 a{3, 4};
    EXPECT_FLOAT_EQ(a.Magnitude(), 5.0f);
    EXPECT_EQ(a + Vector2::one(), Vector2(4, 5));
    EXPECT_EQ(a * 2.0f, Vector2(6, 8));
    EXPECT_EQ(-a, Vector2(-3, -4));
    EXPECT_EQ(Vector3(a), Vector3(3, 4, 0));
    EXPECT_EQ(Vector3(1, 2, 3).xy(), Vector2(1, 2));
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    // Checked while compiling, so Vector2's constructor and Dot have to stay constexpr.
    static_assert(Vector2::Dot({1, 2}, {3, 4}) == 11.0f);
}

TEST(Vector4, ArithmeticAndDot) {
    Vector4 v{1, 2, 3, 4};
    EXPECT_EQ(v + Vector4::one(), Vector4(2, 3, 4, 5));
    EXPECT_FLOAT_EQ(Vector4::Dot(v, v), 30.0f);
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1).xyz(), Vector3(1, 2, 3));
    EXPECT_EQ(Vector4::Lerp(Vector4::zero(), v, 0.5f), Vector4(0.5f, 1, 1.5f, 2));
}
