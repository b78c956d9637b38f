// Minimal first cut; the full sinks and the cross-thread queue follow.
#include "engine/platform/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex gMutex;
}
void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
void Log::Assert(std::string_view m) { Write(LogType::Assert, m); }
void Log::Exception(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Log::Exception(std::string_view m, std::string_view s) { Write(LogType::Exception, m, s); }
void Log::Write(LogType, std::string_view m, std::string_view) {
    std::lock_guard<std::mutex> l(gMutex);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(m.size()), m.data());
}
int Log::Subscribe(Subscriber) { return 0; }
void Log::Unsubscribe(int) {}
void Log::DeliverPending() {}
void Log::SetMainThread() {}
bool Log::IsMainThread() { return true; }
std::string Log::CurrentStackTrace() { return {}; }
void Log::SetLogFile(const std::string&) {}
void Log::SetStderr(bool) {}
void Log::SetStderrMinimum(LogType) {}
}  // namespace engine
