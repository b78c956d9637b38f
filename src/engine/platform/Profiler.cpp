/*
 * Records begin and end marks of named samples and writes them as JSON trace events when a
 * recording stops. All threads append to one event list under a mutex, while a stack of open names
 * per thread pairs each end with that thread's latest begin. Stop() closes what is still open,
 * takes the list out of the shared state and writes the file, so no events remain afterwards.
 */
#include "engine/platform/Profiler.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct TraceEvent {
    std::string name;
    char phase;  // 'B' or 'E'
    // Microseconds since the recording started.
    std::int64_t ts;
    int tid;
};

struct State {
    std::mutex mutex;
    // Atomic so that samples can test it without the lock; it changes only while the mutex is
    // held.
    std::atomic<bool> recording{false};
    std::string path;
    Clock::time_point start;
    std::vector<TraceEvent> events;
    std::unordered_map<int, std::vector<std::string>> open;  // per thread: names of open samples
};

State& S() {
    // Never destroyed, so a call late in process exit still finds a live mutex.
    static auto* s = new State();  // used from static destructors of other threads' objects too
    return *s;
}

int ThreadNumber() {
    static std::atomic<int> next{1};
    // A thread takes its number at its first sample during a recording and keeps it for life;
    // numbers are not reused.
    thread_local int id = next++;
    return id;
}

std::int64_t Micros(const State& s) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - s.start).count();
}

std::string ToJson(const std::vector<TraceEvent>& events) {
    nlohmann::json list = nlohmann::json::array();
    const int pid = static_cast<int>(::getpid());
    for (const TraceEvent& e : events)
        list.push_back({{"name", e.name}, {"ph", std::string(1, e.phase)}, {"ts", e.ts}, {"pid", pid}, {"tid", e.tid}});
    // Sample names that are not valid UTF-8 get replacement characters, where the default handler
    // would throw.
    return nlohmann::json{{"traceEvents", std::move(list)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

bool Profiler::Start(const std::string& path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.recording) {
        Log::Errorf("profiler: a recording to {} is already running", s.path);
        return false;
    }
    s.path = path;
    s.start = Clock::now();
    s.events.clear();
    s.open.clear();
    s.recording = true;
    return true;
}

bool Profiler::Stop() {
    State& s = S();
    std::vector<TraceEvent> events;
    std::string path;
    {
        std::lock_guard lock(s.mutex);
        if (!s.recording) return false;
        s.recording = false;
        std::int64_t now = Micros(s);
        // Innermost first: with "A" and then "B" open, "B" ends before "A", which keeps the
        // nesting intact. All of them share one end time.
        for (auto& [tid, names] : s.open)
            for (auto it = names.rbegin(); it != names.rend(); ++it) s.events.push_back({*it, 'E', now, tid});
        s.open.clear();
        // Swapped out so that the slow encoding and writing run without the lock and do not hold
        // up other threads.
        events.swap(s.events);
        path.swap(s.path);
    }
    if (!Files::WriteAllTextAtomic(path, ToJson(events))) {
        Log::Errorf("profiler: cannot write the trace file {}: {}", path, Files::LastError());
        return false;
    }
    return true;
}

bool Profiler::IsRecording() { return S().recording.load(std::memory_order_relaxed); }

void Profiler::BeginSample(std::string_view name) {
    State& s = S();
    // Costs one atomic load when nothing is being recorded.
    if (!s.recording.load(std::memory_order_relaxed)) return;
    int tid = ThreadNumber();
    std::lock_guard lock(s.mutex);
    // Tested again because Stop() may have run between the first test and the lock; an event added
    // then would land in the emptied list.
    if (!s.recording) return;
    s.events.push_back({std::string(name), 'B', Micros(s), tid});
    s.open[tid].emplace_back(name);
}

void Profiler::EndSample() {
    State& s = S();
    if (!s.recording.load(std::memory_order_relaxed)) return;
    int tid = ThreadNumber();
    std::lock_guard lock(s.mutex);
    if (!s.recording) return;
    auto it = s.open.find(tid);
    // An end whose begin came before Start() has no open name and is dropped, so each 'E' has its
    // 'B'.
    if (it == s.open.end() || it->second.empty()) return;
    s.events.push_back({std::move(it->second.back()), 'E', Micros(s), tid});
    it->second.pop_back();
}

std::size_t Profiler::EventCount() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.events.size();
}

std::string Profiler::TraceJson() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Taken during a recording, this shows samples still open as a 'B' without an 'E'.
    return ToJson(s.events);
}

}  // namespace engine
