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
    EXPECT_EQ(TextMetrics::Lines("aa bb cc dd", s), (std::vector<std::string>{"aa bb", "cc dd"}));
    EXPECT_EQ(TextMetrics::Lines("abcdefghij", s), (std::vector<std::string>{"abcdef", "ghij"}));
    // Widths past what an int of units counts, or infinite, wrap nowhere.
    for (float wide : {3e27f, std::numeric_limits<float>::infinity()}) {
        s.wrapWidth = wide;
        EXPECT_EQ(TextMetrics::Lines("aa bb cc dd", s), (std::vector<std::string>{"aa bb cc dd"})) << wide;
    }
    s.richText = false;
    EXPECT_EQ(TextMetrics::StripTags("<b>x</b>", false), "<b>x</b>");
}

class TextTest : public uitest::UiTest {};

TEST_F(TextTest, ComponentReportsPreferredSizesAndKeepsTags) {
    auto* t = MakeRect(CanvasObject(), "Label", {0, 0}, {100, 30})->GetGameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText("<color=#00ff00>Hello</color> world");
    EXPECT_EQ(t->GetText(), "<color=#00ff00>Hello</color> world");
    EXPECT_FLOAT_EQ(t->PreferredWidth(), 110);
    // Wrapped to the 100-wide rect: "Hello" / "world".
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 48);
    t->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(t->PreferredHeight(), 24);
    auto font = std::make_shared<engine::Font>();
    font->advance = 1.0f;
    t->SetFont(font);
    EXPECT_FLOAT_EQ(t->PreferredWidth(), 220);
}

TEST_F(TextTest, MeshHasOneQuadPerVisibleCharacter) {
    auto* t = MakeRect(CanvasObject(), "Label", {0, 0}, {200, 40})->GetGameObject()->AddComponent<Text>();
    t->SetFontSize(10);
    t->SetText("<b>ab c</b>");
    t->SetAlignment(engine::TextAnchor::UpperLeft);
    engine::Canvas::ForceUpdateCanvases();
    const auto& mesh = t->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.TriangleCount(), 6);
    // Upper-left: the first glyph starts at the rect's left edge (-100) and top (20).
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, -100);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.y, 20);
    // "c" sits after the space: three advances of 5 in.
    EXPECT_FLOAT_EQ(mesh.vertices[8].position.x, -85);
}

}  // namespace
