#pragma once
// The event data a UI event hands to a script listener, as script objects: copies taken when
// the event fires (script/EventDataCopy.h), owned by their userdata and deleted when collected.
// Scripts read the copy's fields; changing them would not reach the event system, so the
// bound fields are read-only.
//
// ScriptArg(x) is what a UIEvent listener passes on to the script for an argument x: the value
// itself, or a fresh copy for event data. Conv<BaseEventData*> lets a script pass a copy back
// in (event:Invoke(data)); the callee sees the copy's data.
// Conv<std::function<void(BaseEventData*)>> (and the PointerEventData* form) is the callback
// adapter of the event relays' VoidDelegates: a script function receives a fresh copy of the
// event data on each call; nil gives an empty callback.
// Threading: main thread, like all bindings.
#include <memory>

#include "engine/ui/PointerEventData.h"
#include "script/EventDataCopy.h"
#include "script/lua/Callback.h"
#include "script/lua/Stack.h"

namespace host {

template <class X>
const X& ScriptArg(const X& x) {
    return x;
}
inline std::unique_ptr<BaseEventDataCopy> ScriptArg(engine::BaseEventData* e) { return BaseEventDataCopy::Of(e); }
inline std::unique_ptr<BaseEventDataCopy> ScriptArg(engine::PointerEventData* e) { return BaseEventDataCopy::Of(e); }

}  // namespace host

namespace script::detail {

template <class P>
    requires std::is_same_v<P, engine::BaseEventData*> || std::is_same_v<P, engine::PointerEventData*>
struct Conv<P> {
    using Copy = std::conditional_t<std::is_same_v<P, engine::PointerEventData*>, host::PointerEventDataCopy,
                                    host::BaseEventDataCopy>;
    using Type = P;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return Conv<Copy*>::Is(L, i); }
    static P Get(lua_State* L, int i) {
        Copy* c = Conv<Copy*>::Get(L, i);
        return c ? static_cast<P>(&c->Data()) : nullptr;
    }
};

template <class P>
    requires std::is_same_v<P, engine::BaseEventData*> || std::is_same_v<P, engine::PointerEventData*>
struct Conv<std::function<void(P)>> {
    using Type = std::function<void(P)>;
    static constexpr bool kOptional = true;
    static bool Is(lua_State* L, int i) { return IsNone(L, i) || lua_type(L, i) == LUA_TFUNCTION; }
    static Type Get(lua_State* L, int i) {
        if (!Is(L, i)) ThrowArgError(L, i, "function");
        if (IsNone(L, i)) return {};
        return [fn = LuaRuntime::From(L).MakeFunction(L, i)](P e) { InvokeScript<void>(fn, host::ScriptArg(e)); };
    }
};

}  // namespace script::detail
