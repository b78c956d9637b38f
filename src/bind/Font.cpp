#include "engine/asset/Font.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A font asset's metrics (a face's glyph metrics, or a fixed advance per character; line
// height and text width in pixels) and the characters requested for its texture. Sizes of 0
// or less mean the font's own size. Faces load their glyphs on first use, hence non-const.
void Font(lua_State* L) {
    using F = engine::Font;
    using Size = std::optional<int>;
    script::ClassBuilder<F, engine::Object>(L, "Font")
        .ReadOnly("fontSize", &F::fontSize)
        .ReadOnly("lineHeight", [](F& f) { return f.LineHeight(); })
        .Method("GetLineHeight", [](F& f, Size size) { return f.LineHeight(size.value_or(0)); })
        .Method("GetCharacterAdvance", [](const F& f, Size size) { return f.CharacterAdvance(size.value_or(0)); })
        .Method("GetTextWidth", [](F& f, const std::string& text, Size size) { return f.TextWidth(text, size.value_or(0)); })
        .Method("RequestCharactersInTexture", [](F& f, const std::string& text, Size size) {
            f.RequestCharactersInTexture(text, size.value_or(0));
        })
        // By code point: font:HasCharacter(utf8.codepoint("A")).
        .Method("HasCharacter", [](const F& f, std::uint32_t cp) { return f.HasCharacter(static_cast<char32_t>(cp)); });
}

}  // namespace host::bind
