/*
 * Checks form-style URL encoding and its inverse. Each table row is run both ways, so decoding the
 * encoded text must give back the input.
 */
#include "engine/net/UrlEncode.h"

#include <gtest/gtest.h>

using engine::UrlDecode;
using engine::UrlEncode;

TEST(UrlEncode, EncodesFormText) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A space becomes "+", so a real plus has to become "%2B" to survive the way back. "~" is
    // escaped while "*", "-", "." and "_" are not.
    const Case cases[] = {
        {"", ""},
        {"abcXYZ019", "abcXYZ019"},
        {"a b&c", "a+b%26c"},
        {"k=v", "k%3Dv"},
        {"*-._~", "*-._%7E"},
        {"100%", "100%25"},
        {"+", "%2B"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "%E4%BD%A0%E5%A5%BD"},  // UTF-8 of two CJK characters
        {"line\r\nbreak", "line%0D%0Abreak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
        EXPECT_EQ(UrlDecode(c.out), c.in) << c.out;
    }
}

TEST(UrlEncode, DecodeKeepsBrokenEscapes) {
    EXPECT_EQ(UrlDecode("%"), "%");
    EXPECT_EQ(UrlDecode("%4"), "%4");
    // Escapes that are cut short or not hexadecimal stay as they are instead of failing.
    EXPECT_EQ(UrlDecode("%zz1"), "%zz1");
    EXPECT_EQ(UrlDecode("%41%4a"), "AJ");
}

TEST(UrlEncode, NulByteIsEscaped) {
    // The explicit length 3 keeps the zero byte; a plain C string would end after "a".
    EXPECT_EQ(UrlEncode(std::string_view("a\0b", 3)), "a%00b");
}
