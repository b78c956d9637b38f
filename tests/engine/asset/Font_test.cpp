#include "engine/asset/Font.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Files.h"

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

namespace {

// Fully opaque texels inside a glyph's atlas rect (its coverage landed where its uv points).
int OpaqueTexels(const Font& font, const Font::Glyph& g) {
    const int x0 = static_cast<int>(g.uv.x * Font::kAtlasSize), y0 = static_cast<int>(g.uv.y * Font::kAtlasSize);
    int opaque = 0;
    for (int y = y0; y < y0 + g.height; ++y)
        for (int x = x0; x < x0 + g.width; ++x) opaque += font.Atlas()->GetPixel32(x, y).a == 255;
    return opaque;
}

TEST(Font, AFontFileIsAFaceWithProportionalGlyphsAndAnAtlas) {
    auto bytes = engine::Files::ReadAllBytes(Font::kDefaultFacePath);
    ASSERT_TRUE(bytes) << "fonts-dejavu-core is missing: run scripts/install-deps.sh";
    ASSERT_TRUE(Font::IsFontFile(*bytes));
    std::string error;
    auto face = Font::FromFile(*bytes, "DejaVuSans", error);
    ASSERT_TRUE(face) << error;
    EXPECT_FALSE(face->IsFixedAdvance());
    EXPECT_GT(face->Advance(U'M', 20), face->Advance(U'l', 20));
    EXPECT_NEAR(face->LineHeight(20), 23.28f, 0.05f);  // DejaVu Sans spaces lines 1.164 em
    EXPECT_GT(face->Ascent(20), face->Descent(20));
    const Font::Glyph& g = face->GetGlyph(U'A', 20);
    EXPECT_GT(g.width, 8);
    EXPECT_GT(g.height, 10);
    ASSERT_TRUE(face->Atlas());
    // The glyph's atlas rect holds its coverage: some texel inside it is opaque.
    EXPECT_GT(OpaqueTexels(*face, g), 5);
    EXPECT_EQ(face->GetGlyph(U' ', 20).width, 0);  // a space advances but draws nothing
    EXPECT_GT(face->GetGlyph(U' ', 20).advance, 0);
}

TEST(Font, BytesThatAreNoFontAreRefusedWithAReason) {
    std::vector<std::uint8_t> junk{0, 1, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};  // a TrueType tag, then nothing
    ASSERT_TRUE(Font::IsFontFile(junk));
    std::string error;
    EXPECT_EQ(Font::FromFile(junk, "junk", error), nullptr);
    EXPECT_NE(error.find("not a font file"), std::string::npos) << error;
    EXPECT_FALSE(Font::IsFontFile(std::vector<std::uint8_t>{'{', '}'}));
}

}  // namespace

namespace {

TEST(Font, ACodePointTheFaceLacksIsMeasuredAndDrawnWithTheChainFace) {
    auto latin = Font::Default();
    auto cjk = Font::DefaultCjk();
    ASSERT_FALSE(latin->IsFixedAdvance()) << "fonts-dejavu-core is missing: run scripts/install-deps.sh";
    ASSERT_TRUE(cjk) << "fonts-wqy-microhei is missing: run scripts/install-deps.sh";
    EXPECT_EQ(latin->FaceFor(U'A'), latin.get());
    EXPECT_EQ(latin->FaceFor(U'修'), cjk.get());
    // A code point no face has stays with the text's face (its missing-glyph box).
    EXPECT_EQ(latin->FaceFor(U'\U0010FFFD'), latin.get());
    const float box = latin->Advance(U'\U0010FFFD', 20);
    EXPECT_FLOAT_EQ(latin->Advance(U'修', 20), cjk->Advance(U'修', 20));
    EXPECT_GT(std::abs(latin->Advance(U'修', 20) - box), 1.0f) << "the CJK advance must not be the box's";
    // The fallback glyph is rendered into the text's own atlas, so one texture draws the line.
    const Font::Glyph& g = latin->GetGlyph(U'修', 20);
    EXPECT_GT(g.width, 10);
    EXPECT_GT(g.height, 10);
    ASSERT_TRUE(latin->Atlas());
    EXPECT_GT(OpaqueTexels(*latin, g), 20);
}

}  // namespace
