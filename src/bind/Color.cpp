/*
 * Exposes the float colour to Lua as a value class with channel properties, named colours,
 * arithmetic operators and a text form with three decimals.
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Color(lua_State* L) {
    using C = engine::Color;
    // Lua calls the same __mul whichever side holds the colour and keeps the operands in written
    // order, so c * 2 and 2 * c need an overload each, beside the one for two colours. Division
    // has only the colour on the left, so 2 / c matches no overload.
    script::ClassBuilder<C>(L, "Color")
        .Constructor([] { return C(); }, [](float r, float g, float b) { return C(r, g, b); },
                     [](float r, float g, float b, float a) { return C(r, g, b, a); })
        .Property("r", &C::r, &C::r)
        .Property("g", &C::g, &C::g)
        .Property("b", &C::b, &C::b)
        .Property("a", &C::a, &C::a)
        .Static("Lerp", &C::Lerp)
        .StaticReadOnly("white", &C::white)
        .StaticReadOnly("black", &C::black)
        .StaticReadOnly("red", &C::red)
        .StaticReadOnly("green", &C::green)
        .StaticReadOnly("blue", &C::blue)
        .StaticReadOnly("yellow", &C::yellow)
        .StaticReadOnly("cyan", &C::cyan)
        .StaticReadOnly("magenta", &C::magenta)
        .StaticReadOnly("gray", &C::gray)
        .StaticReadOnly("clear", &C::clear)
        .Meta("__add", [](const C& a, const C& b) { return a + b; })
        .Meta("__sub", [](const C& a, const C& b) { return a - b; })
        .Meta("__mul", [](const C& a, const C& b) { return a * b; }, [](const C& a, float s) { return a * s; },
              [](float s, const C& a) { return s * a; })
        .Meta("__div", [](const C& a, float s) { return a / s; })
        .Equality()
        .ToString([](const C& c) { return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a); });
}

}  // namespace host::bind
