#include "engine/ui/Selectable.h"

#include "bind/Bindings.h"
#include "bind/ScriptValueTypes.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

// The tints of a selectable control's states. A copy: write it back (button.colors = c) for
// the control to see a change.
void ColorBlock(lua_State* L) {
    using C = engine::ColorBlock;
    script::ClassBuilder<C>(L, "ColorBlock")
        .Constructor([] { return C(); })
        // reflection-table field
        .Property("normalColor", &C::normalColor, &C::normalColor)
        .Property("highlightedColor", &C::highlightedColor, &C::highlightedColor)
        .Property("pressedColor", &C::pressedColor, &C::pressedColor)
        .Property("selectedColor", &C::selectedColor, &C::selectedColor)
        .Property("disabledColor", &C::disabledColor, &C::disabledColor)
        .Property("colorMultiplier", &C::colorMultiplier, &C::colorMultiplier)
        .Property("fadeDuration", &C::fadeDuration, &C::fadeDuration)
        .StaticReadOnly("defaultColorBlock", [] { return C(); });
}

}  // namespace host::bind
