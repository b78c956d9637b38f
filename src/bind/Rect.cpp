/*
 * Binds the rectangle value type with writable position and size; the four edges are read-only, so
 * scripts move them through x, y, width and height.
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Rect(lua_State* L) {
    using R = engine::Rect;
    script::ClassBuilder<R>(L, "Rect")
        .Constructor([] { return R(); }, [](float x, float y, float w, float h) { return R(x, y, w, h); })
        .Property("x", &R::x, &R::x)
        .Property("y", &R::y, &R::y)
        .Property("width", &R::width, &R::width)
        .Property("height", &R::height, &R::height)
        .ReadOnly("xMin", &R::xMin)
        .ReadOnly("xMax", &R::xMax)
        .ReadOnly("yMin", &R::yMin)
        .ReadOnly("yMax", &R::yMax)
        .Static("MinMaxRect", &R::MinMaxRect)
        .Equality()
        .ToString([](const R& r) {
            // Two decimals each: Rect(1, 2, 3, 4) prints as (x:1.00, y:2.00, width:3.00,
            // height:4.00).
            return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
        });
}

}  // namespace host::bind
