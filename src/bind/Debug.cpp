#include "engine/platform/Log.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

struct DebugTag;

// Debug.Log(value): any value, through tostring, at one log level. A plain C function: it
// never raises, so no C++ object needs unwinding.
template <engine::LogType Type>
int Write(lua_State* L) {
    std::size_t n = 0;
    const char* s = luaL_tolstring(L, 1, &n);
    try {
        engine::Log::Write(Type, std::string_view(s, n));
    } catch (...) {
    }
    return 0;
}

}  // namespace

void Debug(lua_State* L) {
    script::ClassBuilder<StaticClass<DebugTag>>(L, "Debug")
        .Static("Log", &Write<engine::LogType::Log>)
        .Static("LogWarning", &Write<engine::LogType::Warning>)
        .Static("LogError", &Write<engine::LogType::Error>);
}

}  // namespace host::bind
