/*
 * Stores each delivered message through a subscription callback and answers the test's questions
 * by scanning what was stored. The callback and the readers share one vector, guarded by one
 * mutex. That mutex is not recursive, so a method built on another one, such as ErrorCount(), must
 * not hold the lock when it calls.
 */
#include "LogCapture.h"

namespace gh::test {

LogCapture::LogCapture(bool quiet) : _quiet(quiet) {
    engine::Log::SetMainThread();
    if (_quiet) engine::Log::SetStderr(false);
    // The callback keeps `this`, so the object must stay at one address while it is subscribed;
    // the deleted copy operations see to that.
    _id = engine::Log::Subscribe([this](const std::string& m, const std::string& st, engine::LogType t) {
        std::lock_guard<std::mutex> l(_mutex);
        _entries.push_back({m, st, t});
    });
}

LogCapture::~LogCapture() {
    // Must run before the members go, since the callback writes to _mutex and _entries.
    engine::Log::Unsubscribe(_id);
    if (_quiet) engine::Log::SetStderr(true);
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::lock_guard<std::mutex> l(_mutex);
    // Copied under the lock, so the caller can walk the result while more messages arrive.
    return _entries;
}

std::vector<std::string> LogCapture::Messages() const {
    std::lock_guard<std::mutex> l(_mutex);
    std::vector<std::string> out;
    for (const auto& e : _entries) out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(std::string_view text) const { return CountContaining(text) > 0; }

bool LogCapture::Contains(std::string_view text, engine::LogType type) const {
    std::lock_guard<std::mutex> l(_mutex);
    for (const auto& e : _entries)
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(engine::LogType type) const {
    std::lock_guard<std::mutex> l(_mutex);
    int n = 0;
    // The comparison adds 1 or 0.
    for (const auto& e : _entries) n += e.type == type;
    return n;
}

int LogCapture::CountContaining(std::string_view text) const {
    std::lock_guard<std::mutex> l(_mutex);
    int n = 0;
    for (const auto& e : _entries) n += e.message.find(text) != std::string::npos;
    return n;
}

int LogCapture::ErrorCount() const {
    return Count(engine::LogType::Error) + Count(engine::LogType::Assert) + Count(engine::LogType::Exception);
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> l(_mutex);
    _entries.clear();
}

std::string LogCapture::Dump() const {
    std::lock_guard<std::mutex> l(_mutex);
    std::string out;
    for (const auto& e : _entries) {
        out += std::to_string(static_cast<int>(e.type));
        out += ": ";
        out += e.message;
        out += '\n';
    }
    return out;
}

}  // namespace gh::test
