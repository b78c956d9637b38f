#include "engine/asset/AnimationClip.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAnimationEvent.h"

namespace host::bind {

// A clip of an animator controller: its length, loop flag and frame rate, and its events
// (read as fresh AnimationEvent copies; AddEvent copies one in).
void AnimationClip(lua_State* L) {
    using C = engine::AnimationClip;
    script::ClassBuilder<C, engine::Object>(L, "AnimationClip")
        .Property("length", &C::length, &C::length)
        .Property("frameRate", &C::frameRate, &C::frameRate)
        .ReadOnly("isLooping", &C::loop)
        .ReadOnly("events", [](const C& c) {
            std::vector<std::unique_ptr<ScriptAnimationEvent>> out;
            for (const engine::AnimationEvent& e : c.Events()) out.push_back(std::make_unique<ScriptAnimationEvent>(e));
            return out;
        })
        .Method("AddEvent", [](C& c, const ScriptAnimationEvent& e) { c.AddEvent(e.event); })
        .Method("ClearEvents", &C::ClearEvents);
}

}  // namespace host::bind
