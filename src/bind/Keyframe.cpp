/*
 * Exposes the engine's keyframe struct to Lua as a plain value with four float fields and
 * equality.
 */
#include "engine/asset/Keyframe.h"

#include "bind/Bindings.h"
#include "bind/ScriptAnimationCurve.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

// One key of an AnimationCurve: Keyframe(time, value[, inTangent, outTangent]).
void Keyframe(lua_State* L) {
    using K = engine::Keyframe;
    // The two-argument constructor sets both tangents to 0, so Keyframe(1, 5) gives time 1, value
    // 5 and zero tangents on both sides.
    script::ClassBuilder<K>(L, "Keyframe")
        .Constructor([] { return K(); }, [](float t, float v) { return K{t, v, 0, 0}; },
                     [](float t, float v, float in, float out) { return K{t, v, in, out}; })
        .Property("time", &K::time, &K::time)
        .Property("value", &K::value, &K::value)
        .Property("inTangent", &K::inTangent, &K::inTangent)
        .Property("outTangent", &K::outTangent, &K::outTangent)
        .Equality();
}

}  // namespace host::bind
