#pragma once
// CrashReporter: the local crash reporter. Once initialised, a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) or an exception that escapes to std::terminate writes one
// report file with the reason and a native stack trace into the writable data directory's
// "crashes" folder, then the process ends as it would have without the reporter (the signal
// is raised again with its default action).
//
// Reports are written with async-signal-safe calls only, to a temporary name renamed into
// place, so a reader never sees half a report. The first crashing thread writes; others wait
// for it. The application id identifies the app to whoever collects the reports: it must be
// 10 hexadecimal characters and only its MD5 digest is written (never the id in clear, and
// never to the log).
//
// A user id (the player, set whenever it becomes known, before or after Init) is written into
// every later report as "user: <id>", so a report names the player it happened to.
//
// Debug mode logs where the reports go at initialisation. Shutdown restores the handlers that
// were installed before (tests). Threading: Init/Shutdown from the main thread; the handlers
// run on whichever thread crashes.
#include <string>
#include <string_view>

namespace engine {

class CrashReporter {
public:
    static constexpr const char* kFolder = "crashes";

    static void SetDebugMode(bool on);
    // Prepares the report directory and installs the fatal-signal handlers. False (logged,
    // nothing installed) for an id that is not 10 hexadecimal characters or a directory that
    // cannot be made. A second call while initialised does nothing and returns true.
    static bool Init(std::string_view appId);
    // Also reports exceptions that reach std::terminate. Needs Init first.
    static void EnableExceptionHandler();
    static bool IsInitialized();
    // The folder reports go to; "" before Init.
    static std::string ReportDirectory();
    // The user id of later reports: printable ASCII up to 128 characters (anything else is
    // dropped); "" for none.
    static void SetUserId(std::string_view id);
    static std::string UserId();

    // Restores the previous signal and terminate handlers and forgets the user id (tests).
    static void Shutdown();
};

}  // namespace engine
