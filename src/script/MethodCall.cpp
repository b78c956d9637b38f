#include "script/MethodCall.h"

#include "script/lua/LuaRuntime.h"

namespace host {

bool CallMethod(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg) {
    const auto& f = fn.Handle();
    const auto& t = self.Handle();
    if (!f || !t || f->runtimeId != t->runtimeId) return false;
    script::LuaRuntime* rt = script::LuaRuntime::FromId(f->runtimeId);
    if (!rt) return false;
    lua_State* L = rt->State();
    lua_pushcfunction(L, &script::LuaRuntime::Traceback);
    int handler = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, f->ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, t->ref);
    lua_pushnumber(L, static_cast<lua_Number>(arg));
    if (lua_pcall(L, 2, 0, handler) != LUA_OK) {
        rt->LogErrorAtTop();
        lua_pop(L, 1);
        return false;
    }
    lua_pop(L, 1);
    return true;
}

}  // namespace host
