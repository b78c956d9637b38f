/*
 * Checks rotations mostly by their effect on vectors or through SameRotation, because q and -q
 * turn vectors alike and raw components would not compare. The first test fixes the sense of
 * rotation and the next the order of composition; later expected values build on both. Degenerate
 * inputs, such as zero axes, zero quaternions and parallel or opposite directions, must still give
 * a usable rotation.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"

using namespace engine;

TEST(Quaternion, RotatesVectorsLeftHanded) {
    struct Case {
        Quaternion q;
        Vector3 in, out;
    };
    // Positive angles turn forward to right about Y, forward to down about X and right to up about
    // Z. A zero axis defines no rotation, so it acts as the identity.
    const Case cases[] = {
        {Quaternion::identity(), {1, 2, 3}, {1, 2, 3}},
        {Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {Quaternion::Euler(0, 90, 0), Vector3::right(), Vector3::back()},
        {Quaternion::Euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
        {Quaternion::Euler(0, 180, 0), {1, 2, 3}, {-1, 2, -3}},
        {Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
        {Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward(), Vector3::right()},  // axis need not be unit
        {Quaternion::AngleAxis(-90, Vector3::forward()), Vector3::up(), Vector3::right()},
        {Quaternion::AngleAxis(45, Vector3::zero()), {1, 2, 3}, {1, 2, 3}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(Near(cases[i].q * cases[i].in, cases[i].out)) << "case " << i;
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    Vector3 v{0.3f, -0.7f, 1.1f};
    // The rightmost factor acts first, so this product turns about Z, then X, then Y.
    Quaternion composed = Quaternion::Euler(0, 30, 0) * Quaternion::Euler(40, 0, 0) * Quaternion::Euler(0, 0, 50);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(40, 30, 50), composed));
    // a * b applies b first.
    Quaternion a = Quaternion::Euler(0, 90, 0), b = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    // Guards the check above: if these two rotations commuted, it could not tell the orders apart.
    EXPECT_FALSE(Near((a * b) * v, (b * a) * v));
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // At a pitch of 90 or -90 degrees the Y and Z turns share an axis, so many angle triples
    // describe one rotation. The loop therefore compares rotations, not angles.
    const Vector3 angles[] = {{10, 20, 30}, {-30, 200, 45}, {89, 0, 10}, {0, 0, 0}, {90, 45, 0}, {-90, 10, 20}};
    for (Vector3 a : angles) {
        Quaternion q = Quaternion::Euler(a);
        Vector3 e = q.EulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q)) << a << " -> " << e;
        // Each angle is reported in the half-open range 0 to 360, so an input of -30 cannot come
        // back unchanged.
        for (float c : {e.x, e.y, e.z}) {
            EXPECT_GE(c, 0.0f);
            EXPECT_LT(c, 360.0f);
        }
    }
    // Away from that pitch, and with angles already in range, the original triple comes back.
    EXPECT_TRUE(Near(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3f));
}

TEST(Quaternion, InverseUndoesRotation) {
    Quaternion q = Quaternion::Euler(33, -71, 12);
    Vector3 v{4, -2, 9};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
}

TEST(Quaternion, LookRotation) {
    struct Case {
        Vector3 forward, up;
    };
    // Two cases look straight up and straight down, parallel to the up hint, where the cross
    // product that normally gives the right axis vanishes.
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}, {{1, 2, 3}, {0, 1, 0}},
        {{-1, -1, 0.2f}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 0}}, {{0, -3, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * Vector3::forward(), c.forward.Normalized())) << c.forward;
        Vector3 up = q * Vector3::up();
        // Up stays perpendicular to forward and leans towards the hint unless they are parallel.
        EXPECT_NEAR(Vector3::Dot(up, c.forward.Normalized()), 0.0f, 1e-4f);
        // The cross product is zero exactly when forward and the hint are parallel. The hint then
        // gives no direction to lean towards, so only perpendicularity is required.
        if (Vector3::Cross(c.forward, c.up).SqrMagnitude() > 1e-6f) {
            EXPECT_GT(Vector3::Dot(up, c.up), 0.0f);
        }
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0)));
    // A zero forward vector has no direction and yields the identity.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity()));
}

TEST(Quaternion, FromToRotation) {
    // For opposite vectors the cross product is zero, so the half turn needs some other
    // perpendicular axis. The last pair is not unit length, and only its directions matter.
    const std::pair<Vector3, Vector3> cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-1, 0, 0}}, {{1, 2, 3}, {-3, 1, 0.5f}}};
    for (auto [from, to] : cases)
        EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.Normalized(), to.Normalized())) << from << to;
}

TEST(Quaternion, BlendsTakeTheShortArc) {
    // The two rotations are 60 degrees apart about Y, so a quarter of the way is 10 + 15 = 25
    // degrees.
    Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 70, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 25, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 5.0f), b));
    // At the midpoint NLerp agrees with Slerp by symmetry; at other factors between the ends the
    // two differ slightly.
    EXPECT_TRUE(SameRotation(Quaternion::NLerp(a, b, 0.5f), Quaternion::Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.0f), a));
    // The negated quaternion is the same rotation: the blend must not swing the long way.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // The dot product with negB is negative, so one operand must be negated before blending.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::NLerp(a, negB, 0.5f), Quaternion::Euler(0, 40, 0)));
    EXPECT_NEAR(Quaternion::Angle(a, b), 60.0f, 1e-2f);
    // The step is a maximum angle in degrees, not a fraction: 10 + 15 = 25.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 15.0f), Quaternion::Euler(0, 25, 0)));
}

TEST(Quaternion, NormalizeAndAngleAxis) {
    // A zero quaternion has no length to divide by, so the identity is returned.
    EXPECT_TRUE(SameRotation(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity()));
    Quaternion q = Quaternion::Normalize({0, 2, 0, 2});
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    float angle;
    Vector3 axis;
    Quaternion::AngleAxis(75, {1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    // The axis comes back at unit length although (1, 1, 0) was passed in.
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).Normalized()));
}
