#pragma once
// LogCapture: records every log message delivered while it lives, for assertions.
// Construct it on the test's main thread: it makes that thread the log's main thread and
// subscribes. Messages from other threads arrive once the test (or the frame loop) calls
// Log::DeliverPending(). Optionally silences stderr while it lives.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"

namespace gh::test {

class LogCapture {
public:
    struct Entry {
        std::string message;
        std::string stackTrace;
        engine::LogType type;
    };

    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of everything recorded so far, in delivery order.
    std::vector<Entry> entries() const;
    std::vector<std::string> Messages() const;
    // True when some message of that type (any type when omitted) contains `text`.
    bool Contains(std::string_view text) const;
    bool Contains(std::string_view text, engine::LogType type) const;
    // Number of messages of a type.
    int Count(engine::LogType type) const;
    // Number of messages containing `text`.
    int CountContaining(std::string_view text) const;
    // Errors, asserts and exceptions: what a test that expects a clean run checks is zero.
    int ErrorCount() const;
    void Clear();
    // Every message, one per line prefixed with its type number (for failure output).
    std::string Dump() const;

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    int _id = 0;
    bool _quiet;
};

}  // namespace gh::test
