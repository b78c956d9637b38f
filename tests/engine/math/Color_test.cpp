/*
 * Checks float colours and their 8-bit form, mostly through conversions in both directions. Float
 * arithmetic may leave the 0 to 1 range; clamping happens on conversion to bytes and on the Lerp
 * factor.
 */
#include "engine/math/Color.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Color, Color32RoundTripAndClamping) {
    struct Case {
        Color in;
        Color32 out;
    };
    // Components scale by 255 and round to nearest: 0.5 gives 127.5, so 128, and 0.75 gives
    // 191.25, so 191.
    const Case cases[] = {
        {{1, 1, 1, 1}, {255, 255, 255, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0.5f, 0.25f, 0.75f, 1}, {128, 64, 191, 255}},
        {{2, -1, 1.5f, 0.5f}, {255, 0, 255, 128}},  // out-of-range components clamp
    };
    for (const Case& c : cases) EXPECT_EQ(c.in.ToColor32(), c.out);
    for (int v : {0, 1, 77, 128, 254, 255}) {
        Color32 c32(static_cast<std::uint8_t>(v), 0, static_cast<std::uint8_t>(255 - v), 255);
        EXPECT_EQ(Color::FromColor32(c32).ToColor32(), c32) << v;
    }
    EXPECT_EQ(Color::FromColor32({255, 0, 0, 255}), Color::red());
}

TEST(Color, ArithmeticAndLerp) {
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Alpha is added like the other channels and is not clamped, hence 2.
    EXPECT_EQ(Color::red() + Color::blue(), Color(1, 0, 1, 2));
    EXPECT_EQ(Color(0.5f, 1, 1, 1) * Color(0.5f, 0.5f, 0, 1), Color(0.25f, 0.5f, 0, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3.0f), Color::white());
    EXPECT_NE(Color(0, 0, 0, 1), Color(0, 0, 0, 0.99f));
}

TEST(Color32, PackingAndLerp) {
    Color32 c{0x12, 0x34, 0x56, 0x78};
    // Red sits in the highest byte and alpha in the lowest, whatever the machine's byte order.
    EXPECT_EQ(c.ToRgba(), 0x12345678u);
    EXPECT_EQ(Color32::FromRgba(0x12345678u), c);
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), Color32(128, 50, 5, 128));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, -1.0f), Color32(0, 0, 0, 0));
}
