#pragma once
// LuaProfiler: the two calls scripts use to bracket a profiler sample. They forward to the
// engine profiler, which records only while a trace is being written (gamehost --trace);
// otherwise they cost next to nothing. Main thread (scripts), like every script call.
#include <string>

namespace host {

class LuaProfiler {
public:
    // Opens a sample named `name`.
    static void PushSample(const std::string& name);
    // Closes the most recently opened sample; ignored when none is open.
    static void PopSample();
};

}  // namespace host
