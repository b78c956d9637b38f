/*
 * Checks the matrix layout, composition, inversion and projections. Transforms are compared with
 * the same steps done through Quaternion and Vector3, so the matrix code is not tested only
 * against itself. Matrices multiply column vectors, which means the rightmost factor acts first.
 * Most comparisons allow a small tolerance; exact ones are used where values are only stored or
 * moved.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"

using namespace engine;

TEST(Matrix4x4, StorageIsColumnMajor) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Element (row, column) is stored at row + 4 * column, so the translation in column 3 starts
    // at index 12.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_TRUE(Matrix4x4::identity().IsIdentity());
    EXPECT_FALSE(t.IsIdentity());
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    Vector3 pos{10, 0, -5};
    Quaternion rot = Quaternion::Euler(0, 90, 0);
    Vector3 scale{2, 3, 4};
    Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, -2, 0.5f}};
    for (Vector3 p : points) {
        // For (1, 0, 0), scaling gives (2, 0, 0), the quarter turn about Y gives (0, 0, -2), and
        // the translation gives (10, 0, -7).
        Vector3 want = pos + rot * Vector3::Scale(p, scale);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), want)) << p;
        EXPECT_TRUE(Near(m.MultiplyPoint(p), want)) << p;
        // Directions are scaled and rotated but not translated, so pos is missing from the
        // expected value.
        EXPECT_TRUE(Near(m.MultiplyVector(p), rot * Vector3::Scale(p, scale))) << p;
    }
    Matrix4x4 composed = Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed.m[i], m.m[i], 1e-5f) << i;
}

TEST(Matrix4x4, InverseRoundTrips) {
    const Matrix4x4 cases[] = {
        Matrix4x4::identity(),
        Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 1, 1}),
        Matrix4x4::TRS({-7, 0.5f, 100}, Quaternion::Euler(-80, 135, 5), {0.5f, 2, 3}),
        Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
        Matrix4x4::Ortho(-5, 5, -3, 3, 0.1f, 50),
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        Matrix4x4 p = cases[c] * cases[c].Inverse();
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(p(r, k), r == k ? 1.0f : 0.0f, 1e-4f) << "case " << c;
        Vector3 v{0.25f, -0.5f, 2};
        // The first three matrices are affine. MultiplyPoint3x4 skips the bottom row, which a
        // perspective matrix needs for its divide, so a point would not survive the round trip.
        if (c < 3) {
            EXPECT_TRUE(Near(cases[c].Inverse().MultiplyPoint3x4(cases[c].MultiplyPoint3x4(v)), v));
        }
    }
}

TEST(Matrix4x4, SingularInverseIsZero) {
    // A zero scale on Y flattens space, so no inverse exists. The zero matrix is returned in its
    // place, and callers can test for it.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.Determinant(), 0.0f);
    EXPECT_EQ(flat.Inverse(), Matrix4x4::zero());
    EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f, 1e-5f);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToClipDepth) {
    Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1, 100);
    // View space looks down -Z.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f);
    // MultiplyPoint divides by w, so depth runs from -1 at the near plane to 1 at the far plane.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
    // 90 degrees vertical: at distance 1 the top edge is y = 1; aspect 2 puts the right edge at x = 2.
    EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), {1, 1, -1}));
    Matrix4x4 o = Matrix4x4::Ortho(0, 10, 0, 5, 1, 11);
    // The lower left corner on the near plane maps to -1 on each axis, and the opposite corner on
    // the far plane maps to 1.
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, -1}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({10, 5, -11}), {1, 1, 1}));
}

TEST(Matrix4x4, TransposeAndVectorProduct) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 0, 90), Vector3::one());
    // Transposing only moves elements, so doing it twice must restore the matrix exactly.
    EXPECT_EQ(m.Transpose().Transpose(), m);
    EXPECT_EQ(m.Transpose()(3, 0), m(0, 3));
    Vector4 v = m * Vector4{1, 0, 0, 1};
    // The turn about Z takes (1, 0, 0) to (0, 1, 0), and w = 1 lets the translation (1, 2, 3)
    // apply.
    EXPECT_TRUE(Near(v.xyz(), {1, 3, 3}));
    EXPECT_FLOAT_EQ(v.w, 1.0f);
}
