#include "engine/asset/AnimationCurve.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAnimationCurve.h"

namespace host::bind {
namespace {

using C = ScriptAnimationCurve;
using Key = engine::Keyframe;

int KeyIndex(const C& c, int i) {
    if (i < 0 || i >= c.curve.Length()) throw std::out_of_range("no key at index " + std::to_string(i));
    return i;
}

}  // namespace

// AnimationCurve(), AnimationCurve({keys}); keys are Keyframe values, indices count from 0.
// AddKey and MoveKey return the key's new index (-1 when a key already sits at that time, or
// MoveKey's index is out of range); GetKey with an index out of range is an error.
void AnimationCurve(lua_State* L) {
    using Curve = engine::AnimationCurve;
    script::ClassBuilder<C, engine::Object>(L, "AnimationCurve")
        .Constructor([] { return std::make_unique<C>(); },
                     [](std::vector<Key> keys) { return std::make_unique<C>(Curve(std::move(keys))); })
        .ReadOnly("length", [](const C& c) { return c.curve.Length(); })
        .ReadOnly("keys", [](const C& c) { return c.curve.Keys(); })
        .Method("Evaluate", [](const C& c, float t) { return c.curve.Evaluate(t); })
        .Method("AddKey", [](C& c, float t, float v) { return c.curve.AddKey(t, v); },
                [](C& c, Key k) { return c.curve.AddKey(k); })
        .Method("MoveKey", [](C& c, int i, Key k) { return c.curve.MoveKey(i, k); })
        .Method("RemoveKey", [](C& c, int i) { c.curve.RemoveKey(i); })
        .Method("GetKey", [](const C& c, int i) { return c.curve.Keys()[static_cast<std::size_t>(KeyIndex(c, i))]; })
        .Static("Linear", [](float t0, float v0, float t1, float v1) {
            return std::make_unique<C>(Curve::Linear(t0, v0, t1, v1));
        })
        .Static("Constant", [](float t0, float t1, float v) {
            return std::make_unique<C>(Curve::Constant(t0, t1, v));
        })
        .Static("EaseInOut", [](float t0, float v0, float t1, float v1) {
            return std::make_unique<C>(Curve::EaseInOut(t0, v0, t1, v1));
        });
}

}  // namespace host::bind
