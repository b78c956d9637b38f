/*
 * Calls a Lua function with a table and a number, either by looking up the runtime each time or
 * through a cache that resolves again only after a change. Both paths end in detail::Invoke.
 */
#include "script/MethodCall.h"

#include "script/MethodCallInline.h"

namespace host {

bool CallMethod(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg) {
    const auto& f = fn.Handle();
    const auto& t = self.Handle();
    // A registry reference means something only in its own runtime, so a mixed pair is refused.
    if (!f || !t || f->runtimeId != t->runtimeId) return false;
    script::LuaRuntime* rt = script::LuaRuntime::FromId(f->runtimeId);
    if (!rt) return false;
    return detail::Invoke(*rt, f->ref, t->ref, arg);
}

bool MethodCallCache::_Resolve(const script::ScriptFunction& fn, const script::ScriptTable& self) {
    // Stored before the early return, so a failed lookup is remembered too and repeats cheaply.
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

bool MethodCallCache::_CallResolving(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg) {
    if (!_Resolve(fn, self)) return false;
    return detail::Invoke(*_runtime, _fnRef, _selfRef, arg);
}

bool MethodCallCache::Call(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg) {
    return CallInline(fn, self, arg);
}

}  // namespace host
