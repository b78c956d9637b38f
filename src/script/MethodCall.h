#pragma once
// CallMethod: fn(self, number) through the Lua C API, for the per-frame "Update" calls that
// run thousands of times a frame. Same contract as ScriptFunction::Call (a script error is
// logged at exception level with its traceback; nothing is called once the runtime is gone),
// without building ScriptValue arguments. Main thread only.
#include "script/ScriptRef.h"

namespace host {

// False when nothing was called or the call failed.
bool CallMethod(const script::ScriptFunction& fn, const script::ScriptTable& self, double arg);

}  // namespace host
