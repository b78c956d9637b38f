#include "engine/ui/Text.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Text(lua_State* L) {
    using T = engine::Text;
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                       {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    // The reflection table gives the serialized fields (text, font, fontSize, lineSpacing, ...);
    // these three go through setters that lay the text out again, which the table's do not.
    script::ClassBuilder<T, engine::MaskableGraphic>(L, "Text")
        .Property("alignment", &T::GetAlignment, &T::SetAlignment)
        .Property("horizontalOverflow", &T::GetHorizontalOverflow, &T::SetHorizontalOverflow)
        .Property("verticalOverflow", &T::GetVerticalOverflow, &T::SetVerticalOverflow)
        .SerializedFields()
        .ReadOnly("preferredWidth", &T::PreferredWidth)
        .ReadOnly("preferredHeight", &T::PreferredHeight);
    Addable<engine::Text>();
}

}  // namespace host::bind
