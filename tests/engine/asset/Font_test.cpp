#include "engine/asset/Font.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Font, MeasuresInUtf16CodeUnits) {
    struct Case {
        const char* text;
        int units;
    };
    const std::vector<Case> cases = {
        {"", 0}, {"abc", 3}, {"中文", 2}, {"é", 1}, {"😀", 2}, {"a😀b", 4}, {"\xff", 1}, {"\xe4\xb8", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Font::Utf16Length(c.text), c.units);
    }
    Font f;
    f.fontSize = 20;
    f.advance = 0.5f;
    EXPECT_FLOAT_EQ(f.TextWidth("abcd"), 40.0f);
    EXPECT_FLOAT_EQ(f.TextWidth("abcd", 10), 20.0f);
    EXPECT_FLOAT_EQ(f.LineHeight(), 24.0f);
}

TEST(Font, RemembersRequestedCharacters) {
    Font f;
    f.RequestCharactersInTexture("加载中 ab a");
    EXPECT_TRUE(f.HasCharacter(U'载'));
    EXPECT_TRUE(f.HasCharacter(U' '));
    EXPECT_FALSE(f.HasCharacter(U'c'));
    EXPECT_EQ(f.RequestedCharacterCount(), 6u);
}

}  // namespace
