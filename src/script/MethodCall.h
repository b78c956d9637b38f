#pragma once
// CallMethod: fn(self, number) through the Lua C API, for the per-frame "Update" calls that
// run thousands of times a frame. Same contract as ScriptFunction::Call (a script error is
// logged at exception level with its traceback; nothing is called once the runtime is gone),
// without building ScriptValue arguments. Main thread only.
//
// MethodCallCache is the same call for a call site that repeats it every frame: it keeps what
// it looked up the last time (the runtime, both registry references) for as long as the two
// handles and the set of open runtimes stay the same, so a repeated call is only the Lua C
// API work. It holds the handles it resolved (a replaced one is released at the next call).
#include <cstdint>

#include "script/ScriptRef.h"

namespace script {
class LuaRuntime;
}

namespace host {

// False when nothing was called or the call failed.
bool CallMethod(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg);

class MethodCallCache {
public:
    bool Call(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg);
    // The same, inlined where it is called every frame (MethodCallInline.h; src/script only).
    inline bool CallInline(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg);

private:
    bool _Resolve(const script::ScriptFunction& fn, const script::ScriptTable& self);
    bool _CallResolving(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg);

    script::detail::RefPtr _fn, _self;  // held, so a freed handle's address is never mistaken
    std::uint64_t _closings = ~std::uint64_t{0};
    script::LuaRuntime* _runtime = nullptr;  // null: nothing to call
    int _fnRef = -1, _selfRef = -1;
};

}  // namespace host
