/*
 * Exposes four members of DebugInfo to Lua for reading and writing. They are bound directly, so a
 * script's write changes the component with no setter in between.
 */
#include "script/DebugInfo.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void DebugInfo(lua_State* L) {
    using D = host::DebugInfo;
    script::ClassBuilder<D, engine::Component>(L, "DebugInfo")
        .Property("buffinfo", &D::buffinfo, &D::buffinfo)
        .Property("debuginfo", &D::debuginfo, &D::debuginfo)
        .Property("stateinfos", &D::stateinfos, &D::stateinfos)
        .Property("currskill", &D::currskill, &D::currskill);
    Addable<host::DebugInfo>();
}

}  // namespace host::bind
