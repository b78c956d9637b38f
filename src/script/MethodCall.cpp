#include "script/MethodCall.h"

#include "script/lua/LuaRuntime.h"

namespace host {

namespace {

// Inlined into both callers: the per-frame path is one call deep from the frame task.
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

}  // namespace

bool CallMethod(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg) {
    const auto& f = fn.Handle();
    const auto& t = self.Handle();
    if (!f || !t || f->runtimeId != t->runtimeId) return false;
    script::LuaRuntime* rt = script::LuaRuntime::FromId(f->runtimeId);
    if (!rt) return false;
    return Invoke(*rt, f->ref, t->ref, arg);
}

bool MethodCallCache::_Resolve(const script::ScriptFunction& fn, const script::ScriptTable& self) {
    _fn = fn.Handle();
    _self = self.Handle();
    _closings = script::LuaRuntime::Closings();
    _runtime = nullptr;
    if (!_fn || !_self || _fn->runtimeId != _self->runtimeId) return false;
    _runtime = script::LuaRuntime::FromId(_fn->runtimeId);
    _fnRef = _fn->ref;
    _selfRef = _self->ref;
    return _runtime != nullptr;
}

bool MethodCallCache::Call(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg) {
    if (fn.Handle() != _fn || self.Handle() != _self || script::LuaRuntime::Closings() != _closings) {
        if (!_Resolve(fn, self)) return false;
    } else if (!_runtime) {
        return false;
    }
    return Invoke(*_runtime, _fnRef, _selfRef, arg);
}

}  // namespace host
