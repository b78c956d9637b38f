#pragma once
// Profiler: named samples with begin and end timestamps, per thread, recorded between Start and
// Stop and written as a Chrome trace file ({"traceEvents":[{"name","ph":"B"|"E","ts","pid",
// "tid"}]}, timestamps in microseconds since Start) that chrome://tracing and Perfetto open.
//
// Outside a recording BeginSample and EndSample cost one atomic load and record nothing. An
// EndSample without an open sample on its thread is ignored, so the file always nests. Samples
// still open at Stop are closed there. Stop writes the file atomically (temporary name, then
// rename); a failure is logged and leaves no partial file.
//
// Threading: every function is safe from any thread.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Profiler {
public:
    // Begins a recording to be written to `path` at Stop; false (logged) while one is running.
    static bool Start(const std::string& path);
    // Ends the recording and writes its file; false when none runs or the write failed.
    static bool Stop();
    static bool IsRecording();

    static void BeginSample(std::string_view name);
    static void EndSample();

    // Events recorded so far in the running recording (tests, diagnostics).
    static std::size_t EventCount();
    // The trace of the running recording as JSON text, without closing open samples.
    static std::string TraceJson();
};

}  // namespace engine
