/*
 * Exposes the engine's four-component float vector to Lua, binding engine members directly and
 * taking the arithmetic metamethods from the VectorOperators template.
 */
#include <fmt/format.h>

#include "bind/Bindings.h"
#include "bind/VectorOperators.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Vector4(lua_State* L) {
    using V = engine::Vector4;
    script::ClassBuilder<V> b(L, "Vector4");
    // Three forms are accepted: no arguments, four numbers, or a Vector3 followed by w, which
    // extends a three-component value without unpacking it in the script.
    b.Constructor([] { return V(); }, [](float x, float y, float z, float w) { return V(x, y, z, w); },
                  [](engine::Vector3 v, float w) { return V(v, w); })
        .Property("x", &V::x, &V::x)
        .Property("y", &V::y, &V::y)
        .Property("z", &V::z, &V::z)
        .Property("w", &V::w, &V::w)
        .ReadOnly("magnitude", &V::Magnitude)
        .ReadOnly("sqrMagnitude", &V::SqrMagnitude)
        .ReadOnly("normalized", &V::Normalized)
        .Method("Set", [](V& v, float x, float y, float z, float w) { v = V(x, y, z, w); })
        .Static("Dot", &V::Dot)
        .Static("Distance", &V::Distance)
        .Static("Scale", &V::Scale)
        .Static("Lerp", &V::Lerp)
        .StaticReadOnly("zero", &V::zero)
        .StaticReadOnly("one", &V::one);
    // Rounded to two decimals, so it suits logs and not exact comparison: 0.001 prints as 0.00.
    VectorOperators(b).ToString(
        [](const V& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w); });
}

}  // namespace host::bind
