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

// Debug.Assert(condition[, message]): logs at assert level when the condition is false or nil.
int Assert(lua_State* L) {
    if (lua_toboolean(L, 1)) return 0;
    std::size_t n = 0;
    const char* s = lua_gettop(L) >= 2 ? luaL_tolstring(L, 2, &n) : nullptr;
    try {
        engine::Log::Write(engine::LogType::Assert, s ? std::string_view(s, n) : std::string_view("Assertion failed"));
    } catch (...) {
    }
    return 0;
}

}  // namespace

void Debug(lua_State* L) {
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "LogType", {{"Error", 0}, {"Assert", 1}, {"Warning", 2}, {"Log", 3}, {"Exception", 4}});
    script::ClassBuilder<StaticClass<DebugTag>>(L, "Debug")
        .Static("Log", &Write<engine::LogType::Log>)
        .Static("LogWarning", &Write<engine::LogType::Warning>)
        .Static("LogError", &Write<engine::LogType::Error>)
        .Static("LogException", &Write<engine::LogType::Exception>)
        .Static("Assert", &Assert);
}

}  // namespace host::bind
