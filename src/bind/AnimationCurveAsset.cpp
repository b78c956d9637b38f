#include "engine/asset/AnimationCurveAsset.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAnimationCurve.h"

namespace host::bind {

// A curve stored in a bundle; `curve` hands out a fresh AnimationCurve copy of it.
void AnimationCurveAsset(lua_State* L) {
    using A = engine::AnimationCurveAsset;
    script::ClassBuilder<A, engine::Object>(L, "AnimationCurveAsset")
        .ReadOnly("curve", [](const A& a) { return std::make_unique<ScriptAnimationCurve>(a.curve); });
}

}  // namespace host::bind
