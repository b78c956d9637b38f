/*
 * Gives Lua an AnimationEvent it can create and fill in, whose properties go straight through to
 * the engine event held inside the script wrapper.
 */
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAnimationEvent.h"

namespace host::bind {

void AnimationEvent(lua_State* L) {
    using E = ScriptAnimationEvent;
    // Builds a getter and setter pair from a pointer to a member of the engine event, so the five
    // properties share one definition.
    auto field = [](auto member) {
        // The getter returns a copy. Member access on a temporary yields an rvalue reference type,
        // so the setter strips it to take v as a plain value it can move from.
        return std::make_pair([member](const E& e) { return e.event.*member; },
                              [member](E& e, std::remove_cvref_t<decltype(engine::AnimationEvent{}.*member)> v) {
                                  e.event.*member = std::move(v);
                              });
    };
    auto time = field(&engine::AnimationEvent::time);
    auto function = field(&engine::AnimationEvent::functionName);
    auto text = field(&engine::AnimationEvent::stringParameter);
    auto integer = field(&engine::AnimationEvent::intParameter);
    auto number = field(&engine::AnimationEvent::floatParameter);
    script::ClassBuilder<E, engine::Object>(L, "AnimationEvent")
        .Constructor([] { return std::make_unique<E>(); })
        .Property("time", time.first, time.second)
        .Property("functionName", function.first, function.second)
        .Property("stringParameter", text.first, text.second)
        .Property("intParameter", integer.first, integer.second)
        .Property("floatParameter", number.first, number.second);
}

}  // namespace host::bind
