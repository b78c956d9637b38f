// The engine log: sinks written at once under one lock, subscribers fed on the main thread.
#include "engine/platform/Log.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// An owned copy of one message, so it can wait in the queue after the caller's string views are
// gone.
struct Entry {
    std::string message;
    std::string stackTrace;
    LogType type;
};

// Held by shared_ptr: a delivery in progress has its own copy of the list, so a slot and its
// function outlive an Unsubscribe made during the call.
struct Slot {
    int id;
    Log::Subscriber fn;
    bool active = true;  // cleared by Unsubscribe, read during delivery under the lock
};

// Everything here is guarded by mutex, apart from deliveryDepth, which belongs to the main thread.
struct State {
    std::mutex mutex;
    std::vector<std::shared_ptr<Slot>> subscribers;
    int nextId = 1;
    std::deque<Entry> pending;
    std::thread::id mainThread;
    bool mainThreadSet = false;
    std::FILE* file = nullptr;
    bool stderrEnabled = true;
    LogType stderrMinimum = LogType::Log;
    bool colours = ::isatty(STDERR_FILENO) == 1;
    std::string statusLine;  // shown below the messages on stderr; empty: none
    int deliveryDepth = 0;  // main thread only
    size_t dropped = 0;     // queued messages lost to the cap since the last delivery
};

// Bounds the queue when nobody drains it (a tool without a frame loop).
constexpr size_t kMaxPending = 10000;

State& S() {
    static State* s = new State;  // never destroyed: threads may log during static teardown
    return *s;
}

// Error, Assert and Exception share the top rank, so a minimum of any of the three shows the same
// messages on stderr.
int Importance(LogType t) {
    switch (t) {
        case LogType::Log: return 0;
        case LogType::Warning: return 1;
        default: return 2;
    }
}

const char* LevelName(LogType t) {
    switch (t) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

// Caller holds the lock.
bool IsMainLocked(State& s) {
    // Without an earlier SetMainThread, the first thread that gets here becomes the main thread.
    if (!s.mainThreadSet) {
        s.mainThread = std::this_thread::get_id();
        s.mainThreadSet = true;
    }
    return s.mainThread == std::this_thread::get_id();
}

std::string Timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // The remainder of the milliseconds since the epoch: 1234567 gives 567, printed as ".567".
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return fmt::format("{}.{:03}", buf, ms);
}

// Caller holds the lock.
void WriteSinks(State& s, LogType type, std::string_view message, std::string_view stackTrace) {
    if (s.stderrEnabled && Importance(type) >= Importance(s.stderrMinimum)) {
        const char* colour = nullptr;
        if (s.colours) colour = type == LogType::Warning ? "\033[33m" : (Importance(type) == 2 ? "\033[31m" : nullptr);
        std::string line;
        if (colour) line += colour;
        // Plain messages go to stderr without a prefix; the file names the level on every line.
        if (type != LogType::Log) line += fmt::format("{}: ", LevelName(type));
        line.append(message);
        if (colour) line += "\033[0m";
        line += '\n';
        if (type == LogType::Exception && !stackTrace.empty()) {
            line.append(stackTrace);
            if (stackTrace.back() != '\n') line += '\n';
        }
        // A status line is erased for the message and drawn again below it, so the two never
        // share a line.
        if (!s.statusLine.empty()) line = "\r\033[K" + line + s.statusLine + "\033[K";
        // The text is built first and written in one call, then flushed, so that it is out even if
        // the process dies right afterwards.
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (s.file) {
        std::string line = fmt::format("{} [{}] {}\n", Timestamp(), LevelName(type), message);
        // The file keeps the trace of any type but Log, while stderr shows it only for exceptions.
        if (!stackTrace.empty() && type != LogType::Log) {
            line.append(stackTrace);
            if (stackTrace.back() != '\n') line += '\n';
        }
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fflush(s.file);
    }
}

// Main thread only; the lock is not held, so subscribers may log, subscribe and unsubscribe.
void Deliver(const Entry& e) {
    State& s = S();
    std::vector<std::shared_ptr<Slot>> slots;
    {
        std::lock_guard<std::mutex> l(s.mutex);
        // A snapshot: someone who subscribes during this delivery does not get the current
        // message.
        slots = s.subscribers;
    }
    // While this is above zero, Write queues messages from the main thread and DeliverPending
    // returns at once.
    ++s.deliveryDepth;
    for (auto& slot : slots) {
        {
            std::lock_guard<std::mutex> l(s.mutex);
            // Checked again before each call, so a subscriber removed by an earlier one in the
            // same round is not called.
            if (!slot->active) continue;
        }
        try {
            slot->fn(e.message, e.stackTrace, e.type);
        } catch (const std::exception& ex) {
            // Goes straight to the sinks instead of through Write, so a subscriber that throws on
            // every message does not cause a new message for itself.
            std::lock_guard<std::mutex> l(s.mutex);
            WriteSinks(s, LogType::Error, fmt::format("log subscriber {} failed: {}", slot->id, ex.what()), {});
        } catch (...) {
            std::lock_guard<std::mutex> l(s.mutex);
            WriteSinks(s, LogType::Error, fmt::format("log subscriber {} failed", slot->id), {});
        }
    }
    --s.deliveryDepth;
}

// Turns "app(_Z3foov+0x1a) [0x40]" into "foo() (app+0x1a)". A line that does not have this form,
// or whose symbol is not a mangled C++ name, comes back unchanged.
std::string Demangle(const char* symbolLine) {
    // backtrace_symbols gives "binary(mangled+0xoff) [0xaddr]".
    std::string line = symbolLine;
    auto open = line.find('(');
    auto plus = line.find('+', open == std::string::npos ? 0 : open);
    auto close = line.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return line;
    // Without an offset the name runs up to the bracket, and the offset part below becomes empty.
    if (plus == std::string::npos || plus > close) plus = close;
    std::string mangled = line.substr(open + 1, plus - open - 1);
    if (mangled.empty()) return line;
    int status = 0;
    char* d = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !d) return line;
    std::string out = d;
    // __cxa_demangle returns memory from malloc, which the caller has to free.
    std::free(d);
    return out + " (" + line.substr(0, open) + line.substr(plus, close - plus) + ")";
}

}  // namespace

void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
void Log::Assert(std::string_view m) { Write(LogType::Assert, m); }
void Log::Exception(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Log::Exception(std::string_view m, std::string_view st) { Write(LogType::Exception, m, st); }

// Writes the sinks at once on any thread. Subscribers are called directly only on the main thread
// outside a delivery; otherwise the message waits for DeliverPending. A message from the main
// thread can therefore reach subscribers before older queued ones.
void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    State& s = S();
    std::string trace(stackTrace);
    // Symbolising a stack costs far more than the message; only when something will show it.
    if (type == LogType::Exception && trace.empty()) {
        bool wanted;
        {
            std::lock_guard<std::mutex> l(s.mutex);
            // Only looked up under the lock; the trace is taken after it is released, so other
            // threads can log meanwhile.
            wanted = s.stderrEnabled || s.file || !s.subscribers.empty();
        }
        if (wanted) trace = CurrentStackTrace();
    }
    bool deliverNow;
    {
        std::lock_guard<std::mutex> l(s.mutex);
        WriteSinks(s, type, message, trace);
        // A message logged by a subscriber during a delivery waits for the next frame, so a
        // subscriber that logs cannot recurse without end.
        deliverNow = IsMainLocked(s) && s.deliveryDepth == 0;
        if (!deliverNow) {
            // With no subscribers nothing is queued, so a later subscriber does not receive older
            // messages from other threads.
            if (s.subscribers.empty()) return;
            // At the cap the oldest message makes room for the new one: 10003 messages without a
            // drain keep the last 10000 and count 3 as dropped.
            if (s.pending.size() >= kMaxPending) {
                s.pending.pop_front();
                ++s.dropped;
            }
            s.pending.push_back({std::string(message), std::move(trace), type});
            return;
        }
        if (s.subscribers.empty()) return;
    }
    // Called after the lock is released, because Deliver takes the same mutex, which is not
    // recursive.
    Deliver({std::string(message), std::move(trace), type});
}

int Log::Subscribe(Subscriber sub) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    // Called for its side effect: if no main thread is set yet, the subscribing thread becomes it.
    IsMainLocked(s);
    auto slot = std::make_shared<Slot>();
    // Ids start at 1 and are not reused, so an old id cannot remove a newer subscriber.
    slot->id = s.nextId++;
    slot->fn = std::move(sub);
    s.subscribers.push_back(slot);
    return slot->id;
}

// An unknown id is ignored. From another thread, a call already running may still finish after
// this returns.
void Log::Unsubscribe(int id) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    for (auto it = s.subscribers.begin(); it != s.subscribers.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->active = false;
            s.subscribers.erase(it);
            return;
        }
    }
}

// Meant to be called regularly from the main thread; on another thread, or from inside a
// subscriber, it does nothing.
void Log::DeliverPending() {
    State& s = S();
    std::deque<Entry> batch;
    {
        std::lock_guard<std::mutex> l(s.mutex);
        if (!IsMainLocked(s) || s.deliveryDepth > 0) return;
        // Takes the whole queue in one swap, so the lock is not held during delivery. Messages
        // that subscribers log meanwhile land in the emptied queue and wait for the next call.
        batch.swap(s.pending);
        if (s.dropped > 0) {
            // Placed in front because the lost messages were older than those still queued.
            batch.push_front({fmt::format("{} log messages were dropped before delivery", s.dropped), {},
                              LogType::Warning});
            s.dropped = 0;
        }
    }
    for (const Entry& e : batch) Deliver(e);
}

// Replaces a main thread that was picked earlier by first use.
void Log::SetMainThread() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.mainThread = std::this_thread::get_id();
    s.mainThreadSet = true;
}

// Asking can also decide: the first caller becomes the main thread if none is set.
bool Log::IsMainThread() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    return IsMainLocked(s);
}

std::string Log::CurrentStackTrace() {
    // Deeper stacks are cut to the 64 innermost frames.
    void* frames[64];
    int n = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, n);
    std::string out;
    // Frame 0 is this function.
    for (int i = 1; i < n; ++i) {
        out += "  at ";
        // backtrace_symbols returns null when it runs out of memory; the bare addresses are
        // printed then.
        out += symbols ? Demangle(symbols[i]) : fmt::format("{}", frames[i]);
        out += '\n';
    }
    // The array and its strings are one malloc block, so a single free releases them all; free
    // accepts null.
    std::free(symbols);
    return out;
}

void Log::SetLogFile(const std::string& path) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    // The old file is closed first, so if the new one cannot be opened there is no log file. An
    // empty path just ends file logging.
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty()) return;
    // Appends to existing content; the 'e' closes the descriptor on exec, so child programs do not
    // inherit it.
    s.file = std::fopen(path.c_str(), "ae");
    // With the file null, this message can only reach stderr. Calling Write here would lock the
    // mutex a second time.
    if (!s.file) WriteSinks(s, LogType::Error, fmt::format("cannot open log file {}", path), {});
}

void Log::SetStderr(bool enabled) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.stderrEnabled = enabled;
}

// An empty line erases the one shown. While stderr is off the call is ignored and the stored line
// stays as it was.
void Log::SetStatusLine(std::string_view line) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (!s.stderrEnabled) return;
    if (line.empty() && s.statusLine.empty()) return;
    s.statusLine.assign(line);
    // Returns to the start of the row, writes over the old text and clears the rest, so a shorter
    // line leaves no remains of a longer one.
    const std::string out = "\r" + s.statusLine + "\033[K";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

void Log::EndStatusLine() {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    if (s.statusLine.empty()) return;
    // Forgets the line but leaves its last text on screen; the newline moves below it, so the next
    // message does not erase it.
    s.statusLine.clear();
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void Log::SetStderrMinimum(LogType minimum) {
    State& s = S();
    std::lock_guard<std::mutex> l(s.mutex);
    s.stderrMinimum = minimum;
}

}  // namespace engine
