/*
 * Exposes the engine's float maths functions and constants to Lua as statics on one class table.
 * The constants are bound through getters without setters, so they are read-only properties.
 */
#include "engine/math/Mathf.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Mathf(lua_State* L) {
    using M = engine::Mathf;
    // The lambdas around Abs, Min, Max and Clamp fix the argument types to float, while the other
    // functions are bound by address with the engine's own signature. Whole numbers beyond 2^24
    // may therefore be rounded: 16777217 reaches Max as 16777216.
    script::ClassBuilder<StaticClass<M>>(L, "Mathf")
        .Static("Abs", [](float v) { return M::Abs(v); })
        .Static("Min", [](float a, float b) { return M::Min(a, b); })
        .Static("Max", [](float a, float b) { return M::Max(a, b); })
        .Static("Sign", &M::Sign)
        .Static("Clamp", [](float v, float lo, float hi) { return M::Clamp(v, lo, hi); })
        .Static("Clamp01", &M::Clamp01)
        .Static("Lerp", &M::Lerp)
        .Static("LerpUnclamped", &M::LerpUnclamped)
        .Static("InverseLerp", &M::InverseLerp)
        .Static("MoveTowards", &M::MoveTowards)
        .Static("Approximately", &M::Approximately)
        .Static("Repeat", &M::Repeat)
        .Static("PingPong", &M::PingPong)
        .Static("DeltaAngle", &M::DeltaAngle)
        .Static("Sqrt", &M::Sqrt)
        .Static("Pow", &M::Pow)
        .Static("Sin", &M::Sin)
        .Static("Cos", &M::Cos)
        .Static("Ceil", &M::Ceil)
        .Static("Floor", &M::Floor)
        .Static("Round", &M::Round)
        .Static("CeilToInt", &M::CeilToInt)
        .Static("FloorToInt", &M::FloorToInt)
        .Static("RoundToInt", &M::RoundToInt)
        .StaticReadOnly("PI", [] { return M::PI; })
        .StaticReadOnly("Deg2Rad", [] { return M::Deg2Rad; })
        .StaticReadOnly("Rad2Deg", [] { return M::Rad2Deg; })
        .StaticReadOnly("Infinity", [] { return M::Infinity; })
        .StaticReadOnly("Epsilon", [] { return M::Epsilon; });
}

}  // namespace host::bind
