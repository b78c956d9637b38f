/*
 * Exposes the engine's two-component float vector to Lua. Members and static helpers are bound
 * straight to the engine's own functions, the arithmetic metamethods come from the VectorOperators
 * template, and only Set and the text form are written here as code of their own.
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "bind/VectorOperators.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Vector2(lua_State* L) {
    using V = engine::Vector2;
    script::ClassBuilder<V> b(L, "Vector2");
    b.Constructor([] { return V(); }, [](float x, float y) { return V(x, y); })
        .Property("x", &V::x, &V::x)
        .Property("y", &V::y, &V::y)
        .ReadOnly("magnitude", &V::Magnitude)
        .ReadOnly("sqrMagnitude", &V::SqrMagnitude)
        .ReadOnly("normalized", &V::Normalized)
        .Method("Set", [](V& v, float x, float y) { v = V(x, y); })
        .Static("Dot", &V::Dot)
        .Static("Distance", &V::Distance)
        .Static("Scale", &V::Scale)
        .Static("Min", &V::Min)
        .Static("Max", &V::Max)
        .Static("Lerp", &V::Lerp)
        .Static("LerpUnclamped", &V::LerpUnclamped)
        .Static("Angle", &V::Angle)
        .Static("MoveTowards", &V::MoveTowards)
        .StaticReadOnly("zero", &V::zero)
        .StaticReadOnly("one", &V::one)
        .StaticReadOnly("up", &V::up)
        .StaticReadOnly("down", &V::down)
        .StaticReadOnly("left", &V::left)
        .StaticReadOnly("right", &V::right);
    // VectorOperators returns the same builder it was given, so ToString chains onto it. The text
    // rounds to two decimals: (1, 2.5) prints as "(1.00, 2.50)", so unequal vectors can print
    // alike.
    VectorOperators(b).ToString([](const V& v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); });
}

}  // namespace host::bind
