/*
 * Binds the timer component, whose Add and AddLoop take script functions, and registers it as
 * addable.
 */
#include "script/TimeEvent.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// go:AddComponent(TimeEvent):Add(1, fn) / :AddLoop(period, delay, fn).
void TimeEvent(lua_State* L) {
    using T = host::TimeEvent;
    script::ClassBuilder<T, engine::Component>(L, "TimeEvent").Method("Add", &T::Add).Method("AddLoop", &T::AddLoop);
    Addable<host::TimeEvent>();
}

}  // namespace host::bind
