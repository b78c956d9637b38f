/*
 * Passes sample begin and end calls straight through, keeping no nesting state.
 */
#include "script/LuaProfiler.h"

#include "engine/platform/Profiler.h"

namespace host {

void LuaProfiler::PushSample(const std::string& name) { engine::Profiler::BeginSample(name); }

void LuaProfiler::PopSample() { engine::Profiler::EndSample(); }

}  // namespace host
