#pragma once
// Callback adapters: a script function passed where C++ takes std::function<R(A...)> becomes a
// typed adapter. The adapter holds a registry reference to the function (keeping it alive),
// converts its arguments in order, calls the function with a traceback handler and converts
// the first result to R. nil gives an empty std::function.
//
// Once the runtime that made it is closed the adapter does nothing and returns R{}: it never
// touches the closed state. An error raised by the script function reaches the C++ caller as a
// ScriptError (message and traceback); the caller handles it as for any failing callback.
//
// Threading: invoke on the main thread only.
#include <functional>
#include <string>
#include <utility>

#include "script/lua/Stack.h"

namespace script::detail {

template <class R, class... A>
R InvokeScript(const ScriptFunction& fn, A&&... args) {
    LuaRuntime* rt = fn.Handle() ? LuaRuntime::FromId(fn.Handle()->runtimeId) : nullptr;
    if (!rt) {
        if constexpr (std::is_void_v<R>) return;
        else return R{};
    }
    lua_State* L = rt->State();
    StackGuard guard(L);
    lua_pushcfunction(L, &LuaRuntime::Traceback);
    int handler = lua_gettop(L);
    rt->PushRef(fn.Handle()->ref);
    (PushOne(L, std::forward<A>(args)), ...);
    constexpr int kResults = std::is_void_v<R> ? 0 : 1;
    if (lua_pcall(L, static_cast<int>(sizeof...(A)), kResults, handler) != LUA_OK) {
        const char* full = lua_tostring(L, -1);
        std::string message, traceback;
        LuaRuntime::SplitTraceback(full ? full : "error in script callback", message, traceback);
        throw ScriptError(message, traceback);
    }
    if constexpr (!std::is_void_v<R>) {
        if (!Arg<R>::Is(L, -1))
            throw ScriptError("script callback returned " + DescribeValue(L, -1) + " where a value of type " +
                              typeid(R).name() + " was expected");
        return Arg<R>::Get(L, -1);
    }
}

template <class R, class... A>
struct Conv<std::function<R(A...)>> {
    using Type = std::function<R(A...)>;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return IsNone(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
    static Type Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "function");
        if (IsNone(L, i)) return {};
        return [fn = LuaRuntime::From(L).MakeFunction(L, i)](A... a) -> R {
            return InvokeScript<R>(fn, std::forward<A>(a)...);
        };
    }
};

}  // namespace script::detail
