/*
 * Checks text measurement first on its own and then through the text component, its mesh and its
 * vertex colours. Settings without a font use a fixed advance per UTF-16 unit, which gives widths
 * that can be worked out by hand; settings with the default face use real glyph advances.
 * Component tests set the properties, force a canvas update so that the mesh is built, and then
 * read four vertices per visible character. Tests that need real glyphs assert first that the
 * default face is not the fixed-advance one.
 */
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "UiTestUtil.h"
#include "engine/ui/TextMetrics.h"

using engine::Text;
using engine::TextMetrics;
using engine::TextMetricsSettings;

namespace {

// The width is that of the longest line and the height covers the lines together: "ab\nabcd" at
// size 10 is 4 * 5 = 20 wide and 2 * 12 = 24 high. Empty text still counts as one line. A size tag
// is stripped but does not change the measured size.
struct SizeCase {
    const char* text;
    int fontSize;
    float width, height;
};

TEST(TextMetrics, PreferredSizeFromFixedAdvance) {
    // advance = fontSize * 0.5 per UTF-16 unit; line = fontSize * 1.2.
    const std::vector<SizeCase> cases{
        {"", 20, 0, 24},
        {"hello", 20, 50, 24},
        {"ab\nabcd", 10, 20, 24},
        {"<color=#ff0000>red</color>", 20, 30, 24},
        {"<b>bold</b> <i>it</i>", 10, 35, 12},
        {"<size=40>x</size>", 10, 5, 12},
        {"<foo>x", 10, 30, 12},         // not a tag: measured
        {"a < b > c", 10, 45, 12},
        {"日本", 10, 10, 12},             // one unit per BMP character
        {"\xF0\x9F\x98\x80", 10, 10, 12},  // a surrogate pair is two units
    };
    for (const auto& c : cases) {
        TextMetricsSettings s;
        s.fontSize = c.fontSize;
        EXPECT_FLOAT_EQ(TextMetrics::PreferredWidth(c.text, s), c.width) << c.text;
        EXPECT_FLOAT_EQ(TextMetrics::PreferredHeight(c.text, s), c.height) << c.text;
    }
}

TEST(TextMetrics, WrapsAtWordsAndBreaksLongWords) {
    TextMetricsSettings s;
    s.fontSize = 10;  // 5 per unit
    s.wrapWidth = 30;  // six units
    // "aa bb" takes five of the six units and adding " cc" would make eight, so the line breaks
    // there and the space at the break is dropped.
    EXPECT_EQ(TextMetrics::Lines("aa bb cc dd", s), (std::vector<std::string>{"aa bb", "cc dd"}));
    // A word longer than the line is cut at the limit: six characters, then the remaining four.
    EXPECT_EQ(TextMetrics::Lines("abcdefghij", s), (std::vector<std::string>{"abcdef", "ghij"}));
    // Widths past what an int of units counts, or infinite, wrap nowhere.
    for (float wide : {3e27f, std::numeric_limits<float>::infinity()}) {
        s.wrapWidth = wide;
        EXPECT_EQ(TextMetrics::Lines("aa bb cc dd", s), (std::vector<std::string>{"aa bb cc dd"})) << wide;
    }
    s.richText = false;
    // With the flag false the markup is ordinary text and comes back unchanged.
    EXPECT_EQ(TextMetrics::StripTags("<b>x</b>", false), "<b>x</b>");
}

class TextTest : public uitest::UiTest {};

TEST_F(TextTest, ComponentReportsPreferredSizesAndKeepsTags) {
    auto* t = MakeRect(CanvasObject(), "Label", {0, 0}, {100, 30})->GetGameObject()->AddComponent<Text>();
    t->SetFont(std::make_shared<engine::Font>());  // the fixed-advance model
    t->SetFontSize(20);
    t->SetText("<color=#00ff00>Hello</color> world");
    EXPECT_EQ(t->GetText(), "<color=#00ff00>Hello</color> world");
    // Eleven visible units of 10 each. The preferred width ignores the 100-wide rect, while the
    // preferred height below wraps to it.
    EXPECT_FLOAT_EQ(t->PreferredWidth(), 110);
    // Wrapped to the 100-wide rect: "Hello" / "world".
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 48);
    // Without wrapping the text is one line again, 20 * 1.2 = 24 high.
    t->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 24);
    auto font = std::make_shared<engine::Font>();
    // A full em per unit instead of half doubles the width: 11 * 20 = 220. The font is changed
    // before it is handed over with SetFont.
    font->advance = 1.0f;
    t->SetFont(font);
    EXPECT_FLOAT_EQ(t->PreferredWidth(), 220);
}

TEST_F(TextTest, MeshHasOneQuadPerVisibleCharacter) {
    auto* t = MakeRect(CanvasObject(), "Label", {0, 0}, {200, 40})->GetGameObject()->AddComponent<Text>();
    t->SetFontSize(10);
    t->SetText("<b>ab c</b>");
    t->SetAlignment(engine::TextAnchor::UpperLeft);
    // The mesh is read straight after the setters with no frame in between, so the update has to
    // be forced.
    engine::Canvas::ForceUpdateCanvases();
    const auto& mesh = t->GetMesh();
    // The bold tags and the space get no quad: a, b and c give 3 * 4 vertices and 3 * 2 triangles.
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.TriangleCount(), 6);
    // Upper-left: the first glyph starts at the rect's left edge (-100, plus its bearing) and
    // below the top (20).
    auto face = engine::Font::Default();
    ASSERT_FALSE(face->IsFixedAdvance()) << "fonts-dejavu-core is missing: run scripts/install-deps.sh";
    EXPECT_NEAR(mesh.vertices[1].position.x, -100, 1.5f);
    EXPECT_LE(mesh.vertices[1].position.y, 20);
    EXPECT_GT(mesh.vertices[1].position.y, 20 - face->LineHeight(10) * 0.5f);
    // "c" sits after "ab" and the space, by the face's advances.
    const float pen = -100 + face->Advance(U'a', 10) + face->Advance(U'b', 10) + face->Advance(U' ', 10);
    // Vertex 8 is the first of the third quad, because the space advanced the pen without adding
    // vertices. The tolerance leaves room for about half a pixel of rounding.
    EXPECT_NEAR(mesh.vertices[8].position.x, pen + face->GetGlyph(U'c', 10).left, 0.51f);
    EXPECT_EQ(t->GetMainTexture(), face->Atlas());
}

TEST_F(TextTest, RealMetricsFollowTheFace) {
    auto face = engine::Font::Default();
    ASSERT_FALSE(face->IsFixedAdvance()) << "fonts-dejavu-core is missing: run scripts/install-deps.sh";
    TextMetricsSettings s;
    s.font = face.get();
    s.fontSize = 20;
    // Proportional: "W" is wider than "i"; the widths add up per character.
    EXPECT_GT(TextMetrics::PreferredWidth("W", s), 2 * TextMetrics::PreferredWidth("i", s));
    EXPECT_FLOAT_EQ(TextMetrics::PreferredWidth("Wi", s), face->Advance(U'W', 20) + face->Advance(U'i', 20));
    // Twice the size, twice the width and line.
    TextMetricsSettings big = s;
    big.fontSize = 40;
    EXPECT_NEAR(TextMetrics::PreferredWidth("Hello", big), 2 * TextMetrics::PreferredWidth("Hello", s), 0.01f);
    EXPECT_NEAR(TextMetrics::LineHeight(big), 2 * TextMetrics::LineHeight(s), 0.01f);
    // Wrapping by measured width: "iiiiii iiiiii" fits where "WWW WWW" breaks at the space.
    s.wrapWidth = TextMetrics::PreferredWidth("iiiiii iiiiii", s) + 1;
    // These two checks establish the premise of the wrap test: the width must hold one "WWW" but
    // not two, or the result below would say nothing about measuring.
    ASSERT_GT(s.wrapWidth, TextMetrics::PreferredWidth("WWW", s));
    ASSERT_LT(s.wrapWidth, TextMetrics::PreferredWidth("WWW WWW", s));
    EXPECT_EQ(TextMetrics::Lines("iiiiii iiiiii", s).size(), 1u);
    EXPECT_EQ(TextMetrics::Lines("WWW WWW", s), (std::vector<std::string>{"WWW", "WWW"}));
}

TEST_F(TextTest, ColourTagsColourTheirCharacters) {
    auto* t = MakeRect(CanvasObject(), "Label", {0, 0}, {300, 40})->GetGameObject()->AddComponent<Text>();
    t->SetColor(engine::Color(1, 1, 1, 0.5f));
    t->SetText("a<color=#ff000080>b<color=blue>c</color>d</color>e<color=nothing>f</color>");
    engine::Canvas::ForceUpdateCanvases();
    const auto& v = t->GetMesh().vertices;
    ASSERT_EQ(v.size(), 24u);
    // The tag's alpha is multiplied by the component's: 0x80 at half gives 64, and the opaque
    // named blue gives 128. Closing the inner tag brings "d" back to the outer red, and the
    // unknown colour name leaves "f" in the base colour.
    const engine::Color32 expected[] = {{255, 255, 255, 128}, {255, 0, 0, 64}, {0, 0, 255, 128},
                                        {255, 0, 0, 64},      {255, 255, 255, 128}, {255, 255, 255, 128}};
    // The first vertex of each quad stands for its character.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(v[i * 4].color, expected[i]) << i;
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    auto* t = MakeRect(CanvasObject(), "Label", {0, 0}, {120, 30})->GetGameObject()->AddComponent<Text>();
    t->SetText("A long title that wraps");
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 6;
    t->resizeTextMaxSize = 60;
    // The best-fit options are plain fields and are written directly, so the text is marked dirty
    // by hand before the update.
    t->SetAllDirty();
    engine::Canvas::ForceUpdateCanvases();
    const int size = t->GetDrawnFontSize();
    EXPECT_GT(size, 6);
    EXPECT_LT(size, 30);
    TextMetricsSettings s = t->Settings(120);
    // Measures the text again at the drawn size and one size larger, at the rect's width: the
    // first must fit the height of 30 and the second must not, which makes the drawn size the
    // largest that fits. The small margin absorbs float rounding.
    s.fontSize = size;
    EXPECT_LE(TextMetrics::PreferredHeight(t->GetText(), s), 30.001f);
    s.fontSize = size + 1;
    EXPECT_GT(TextMetrics::PreferredHeight(t->GetText(), s), 30);
}

}  // namespace
