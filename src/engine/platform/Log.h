#pragma once
// Log: the engine log. Callable from any thread. Every message goes to the sinks (stderr,
// with colours on a terminal; an optional log file) at once, and to subscribers as
// (message, stack trace, type): messages written on the main thread are delivered at once,
// messages from other threads are queued and delivered by DeliverPending(), which the frame
// loop calls at the start of every frame.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace engine {

// The numbers are part of the script-visible contract.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Log {
public:
    using Subscriber = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(std::string_view message);
    // An exception: its message, and the stack trace of where it was caught.
    static void Exception(const std::exception& e);
    static void Exception(std::string_view message, std::string_view stackTrace = {});
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    template <class... A> static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    // Subscribers get every message on the main thread; the id removes them again.
    static int Subscribe(Subscriber s);
    static void Unsubscribe(int id);
    // Delivers messages queued by other threads. Main thread only.
    static void DeliverPending();
    // The thread that calls this becomes the main thread (the first caller of anything
    // otherwise).
    static void SetMainThread();
    static bool IsMainThread();

    // The current native stack as text, one frame a line.
    static std::string CurrentStackTrace();

    // Sinks. The file is appended to; an empty path closes it.
    static void SetLogFile(const std::string& path);
    static void SetStderr(bool enabled);
    // Messages below this level of importance are not printed (they still reach subscribers).
    // Order of importance: Log < Warning < Error/Assert/Exception.
    static void SetStderrMinimum(LogType minimum);
    // A status line (live progress) at the bottom of a terminal on stderr: drawn in place at
    // once, and erased and drawn again below every message printed there meanwhile, so a
    // message never lands on it. EndStatusLine leaves the last one on screen and moves on to
    // the next line. Empty draws nothing. Meant for stderr on a terminal.
    static void SetStatusLine(std::string_view line);
    static void EndStatusLine();
};

}  // namespace engine
