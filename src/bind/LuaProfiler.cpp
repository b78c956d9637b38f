/*
 * Gives scripts the host profiler's PushSample and PopSample as static functions on a class table.
 */
#include "script/LuaProfiler.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void LuaProfiler(lua_State* L) {
    using P = host::LuaProfiler;
    script::ClassBuilder<StaticClass<P>>(L, "LuaProfiler")
        .Static("PushSample", &P::PushSample)
        .Static("PopSample", &P::PopSample);
}

}  // namespace host::bind
