#pragma once
// The body of MethodCallCache::Call, for the sources under src/script that call it every frame
// (LuaBehaviour's frame task), so that the repeated call is inlined there. Includes the Lua C API:
// for src/script sources only.
#include "script/MethodCall.h"
#include "script/lua/LuaRuntime.h"

namespace host {

namespace detail {

[[gnu::always_inline]] inline bool Invoke(script::LuaRuntime& rt, int fnRef, int selfRef, double arg) {
    lua_State* L = rt.State();
    lua_pushcfunction(L, &script::LuaRuntime::Traceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, fnRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, selfRef);
    lua_pushnumber(L, static_cast<lua_Number>(arg));
    // The handler sits below the function and its two arguments.
    if (lua_pcall(L, 2, 0, -4) != LUA_OK) {
        rt.LogErrorAtTop();
        lua_pop(L, 1);
        return false;
    }
    lua_pop(L, 1);
    return true;
}

}  // namespace detail

[[gnu::always_inline]] inline bool MethodCallCache::CallInline(const script::ScriptFunction& fn, const script::ScriptTable& self,
                                                          double arg) {
    if (fn.Handle() != _fn || self.Handle() != _self || script::LuaRuntime::Closings() != _closings)
        return _CallResolving(fn, self, arg);
    if (!_runtime) return false;
    return detail::Invoke(*_runtime, _fnRef, _selfRef, arg);
}

}  // namespace host
