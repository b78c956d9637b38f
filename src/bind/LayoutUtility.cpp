/*
 * Binds the engine's layout size queries to Lua as static functions. The width and height forms
 * pass the rectangle straight on, while the forms that take an axis number check it first.
 */
#include "engine/ui/LayoutUtility.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The sizes the layout system computes for a rectangle from its layout elements; axis 0 is
// horizontal, 1 vertical.
void LayoutUtility(lua_State* L) {
    using U = engine::LayoutUtility;
    using R = const engine::RectTransform*;
    // Returns the axis unchanged so that it can wrap an argument in place: 0 and 1 pass through, 2
    // or -1 throws before the engine is called.
    auto axis = [](int a) {
        if (a != 0 && a != 1) throw std::invalid_argument("axis must be 0 (horizontal) or 1 (vertical)");
        return a;
    };
    // The axis check is captured by value because the bound functions run long after this
    // function's locals are gone.
    script::ClassBuilder<StaticClass<U>>(L, "LayoutUtility")
        .Static("GetMinWidth", [](R r) { return U::GetMinWidth(r); })
        .Static("GetPreferredWidth", [](R r) { return U::GetPreferredWidth(r); })
        .Static("GetFlexibleWidth", [](R r) { return U::GetFlexibleWidth(r); })
        .Static("GetMinHeight", [](R r) { return U::GetMinHeight(r); })
        .Static("GetPreferredHeight", [](R r) { return U::GetPreferredHeight(r); })
        .Static("GetFlexibleHeight", [](R r) { return U::GetFlexibleHeight(r); })
        .Static("GetMinSize", [axis](R r, int a) { return U::GetMinSize(r, axis(a)); })
        .Static("GetPreferredSize", [axis](R r, int a) { return U::GetPreferredSize(r, axis(a)); })
        .Static("GetFlexibleSize", [axis](R r, int a) { return U::GetFlexibleSize(r, axis(a)); });
}

}  // namespace host::bind
