/*
 * Checks hex conversion in both letter cases, and that characters outside the alphabet give -1.
 */
#include "engine/platform/Hex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::HexDigit;
using engine::HexString;
using engine::HexValue;

TEST(Hex, DigitsRoundTripInBothCases) {
    for (unsigned v = 0; v < 16; ++v) {
        EXPECT_EQ(HexValue(HexDigit(v)), static_cast<int>(v));
        EXPECT_EQ(HexValue(HexDigit(v, true)), static_cast<int>(v));
    }
    // Mostly the direct neighbours of the valid ranges: '/' and ':' enclose the digits, '@' and
    // 'G' the capitals, '`' and 'g' the small letters.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0', '\xff'}) EXPECT_EQ(HexValue(c), -1) << int(c);
    EXPECT_EQ(HexDigit(0x1A), 'a') << "only the low four bits count";
    EXPECT_EQ(HexDigit(11, true), 'B');
}

TEST(Hex, StringsPutTheHighDigitFirst) {
    const std::vector<std::uint8_t> bytes{0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(HexString(bytes), "000fa5ff");
    EXPECT_EQ(HexString(bytes, true), "000FA5FF");
    EXPECT_EQ(HexString({}), "");
}

}  // namespace
