/*
 * Binds the byte colour for Lua and converts it to and from the float Color.
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

// A colour of four bytes. Components outside 0..255 are an argument error, not wrapped.
void Color32(lua_State* L) {
    using C = engine::Color32;
    using B = std::uint8_t;
    // The float divisor matters: with an integer 255, each channel below 255 would become 0.
    auto toColor = [](const C& c) { return engine::Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); };
    script::ClassBuilder<C>(L, "Color32")
        .Constructor([](B r, B g, B b, B a) { return C(r, g, b, a); }, [] { return C(); })
        .Property("r", &C::r, &C::r)
        .Property("g", &C::g, &C::g)
        .Property("b", &C::b, &C::b)
        .Property("a", &C::a, &C::a)
        .Method("ToColor", toColor)
        .Static("FromColor", [](engine::Color c) {
            // Clamping first keeps the product within 0 to 255, and the added 0.5 makes the
            // truncating cast round: 0.5 gives 127.5 + 0.5 = 128, while 1.2 is clamped and gives
            // 255.
            auto byte = [](float v) { return static_cast<B>(engine::Mathf::Clamp01(v) * 255.0f + 0.5f); };
            return C(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        })
        .Static("Lerp", &C::Lerp)
        .Equality()
        .ToString([](const C& c) { return fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a); });
}

}  // namespace host::bind
