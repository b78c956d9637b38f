/*
 * Exposes the profiler's PushSample and PopSample to Lua as static functions, called on the class
 * without an object.
 */
#include "script/LuaProfiler.h"

#include "script/bind/BindSupport.h"
#include "script/bind/Bindings.h"

namespace host::bind {

void LuaProfiler(lua_State* L) {
    using P = host::LuaProfiler;
    script::ClassBuilder<StaticClass<P>>(L, "LuaProfiler")
        .Static("PushSample", &P::PushSample)
        .Static("PopSample", &P::PopSample);
}

}  // namespace host::bind
