/*
 * Binds the text component and the enums its properties use. Scripts read and write through the
 * component's getters and setters, while the preferred sizes are read-only.
 */
#include "engine/ui/Text.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Text(lua_State* L) {
    using T = engine::Text;
    // Values run row by row, three to a row: MiddleRight is 5, which is row 1 (5 / 3) and column 2
    // (5 % 3). The numbers are literals, so a change in the engine's numbering must be repeated
    // here by hand.
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                       {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    // The reflection table gives the other serialized fields (lineSpacing, fontStyle, ...); these
    // go through setters that lay the text out again, which the table's do not.
    script::ClassBuilder<T, engine::MaskableGraphic>(L, "Text")
        .Property("text", &T::GetTextValue, &T::SetText)
        .Property("font", [](const T& t) { return t.font.get(); }, [](T& t, std::shared_ptr<engine::Font> f) { t.SetFont(std::move(f)); })
        .Property("fontSize", &T::GetFontSize, &T::SetFontSize)
        .Property("alignment", &T::GetAlignment, &T::SetAlignment)
        .Property("horizontalOverflow", &T::GetHorizontalOverflow, &T::SetHorizontalOverflow)
        .Property("verticalOverflow", &T::GetVerticalOverflow, &T::SetVerticalOverflow)
        .SerializedFields()
        .ReadOnly("preferredWidth", &T::PreferredWidth)
        .ReadOnly("preferredHeight", &T::PreferredHeight);
    Addable<engine::Text>();
    auto& enums = script::LuaRuntime::From(L).Classes();
    // BoldAndItalic is the sum of Bold (1) and Italic (2).
    enums.RegisterEnum("FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
    enums.RegisterEnum("HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
    enums.RegisterEnum("VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});
}

}  // namespace host::bind
