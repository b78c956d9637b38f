/*
 * Flattens the binding lists into one queue and runs it in slices, finding the runtime again by id
 * at each step.
 */
#include "script/lua/Registration.h"

#include <exception>

#include "engine/platform/Log.h"
#include "script/lua/LuaRuntime.h"

namespace script {

Registration::Registration(LuaRuntime& runtime, std::vector<BindList> lists, ProgressFn progress)
    : _runtimeId(runtime.Id()), _progress(std::move(progress)) {
    for (auto& list : lists)
        for (auto& fn : list) _all.push_back(std::move(fn));
}

float Registration::Progress() const {
    // An empty queue counts as complete; dividing 0 by 0 would give NaN.
    return _all.empty() ? 1.0f : static_cast<float>(_next) / static_cast<float>(_all.size());
}

bool Registration::Step(std::size_t count) {
    LuaRuntime* rt = LuaRuntime::FromId(_runtimeId);
    // Jumping to the end makes Done() true, without which RunAll() would loop forever.
    if (!rt) _next = _all.size();
    for (std::size_t i = 0; rt && i < count && _next < _all.size(); ++i) {
        // Advancing before the call means a throwing function is not retried, and the log counts
        // from 1.
        const BindFunction& fn = _all[_next++];
        lua_State* L = rt->State();
        int top = lua_gettop(L);
        try {
            if (fn) fn(L);
        } catch (const std::exception& e) {
            ++_failed;
            engine::Log::Errorf("script binding {} of {} failed: {}", _next, _all.size(), e.what());
        } catch (...) {
            ++_failed;
            engine::Log::Errorf("script binding {} of {} failed", _next, _all.size());
        }
        // Drops leftover stack values, also after a throw.
        lua_settop(L, top);
    }
    if (_progress) {
        try {
            _progress(Progress());
        } catch (const std::exception& e) {
            engine::Log::Exception(e);
        }
    }
    return Done();
}

void Registration::RunAll() {
    while (!Step(_all.size())) {
    }
}

}  // namespace script
