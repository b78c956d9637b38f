/*
 * Turns a fatal signal or an uncaught exception into a text report on disk. Init does the work a
 * handler must not do, such as building the path and the digest, and leaves the results in fixed
 * global buffers. OnFatalSignal and OnTerminate both hand over to WriteReport, where gReporting
 * admits a single writer. OnTerminate then aborts, and that SIGABRT passes through OnFatalSignal
 * to end the process.
 */
#include "engine/platform/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>

#include <cxxabi.h>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);

// Everything the handlers read is prepared at Init, in plain buffers.
char gDir[1024];
char gAppDigest[33];
bool gDebug = false;
bool gInitialized = false;
bool gExceptionHandler = false;
// Matches kSignals index for index; Init fills it and Shutdown installs it again.
struct sigaction gPrevious[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;
std::atomic<int> gReporting{0};  // 0 none, 1 a thread is writing, 2 written
char* gAltStack = nullptr;
// The user id, double-buffered: the main thread fills the idle buffer and then flips gUser, so
// a crashing thread never reads a half-written id.
char gUserIds[2][129];
std::atomic<int> gUser{0};
stack_t gPreviousAltStack;

// --- async-signal-safe helpers -------------------------------------------------------------

void Put(int fd, const char* s) {
    size_t n = std::strlen(s);
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; an error
    // drops the rest.
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

// Decimal text of v into buf (at least 24 bytes).
const char* Dec(unsigned long long v, char* buf) {
    char tmp[24];
    int i = 0;
    // Digits come out lowest first and are reversed below: 305 fills tmp with 5, 0, 3. The body
    // runs once even for 0, which gives "0".
    do {
        tmp[i++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i < 23);
    int j = 0;
    while (i) buf[j++] = tmp[--i];
    buf[j] = '\0';
    return buf;
}

// dst must already be a terminated string, which is why callers zero their buffers. Text that does
// not fit is cut, leaving room for the terminator.
void Append(char* dst, size_t cap, const char* src) {
    size_t n = std::strlen(dst);
    while (*src && n + 1 < cap) dst[n++] = *src++;
    dst[n] = '\0';
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// Writes the report; reason and detail are plain text. Safe inside a signal handler.
void WriteReport(const char* reason, const char* detail) {
    // Only the change from 0 to 1 wins the right to write. A loser waits at most 200 steps of 10
    // ms, about two seconds.
    int expected = 0;
    if (!gReporting.compare_exchange_strong(expected, 1)) {
        // Another thread is writing (or has written): give it time, then let the caller die.
        for (int i = 0; i < 200 && gReporting.load() == 1; ++i) ::usleep(10000);
        return;
    }
    char num[24];
    // Init refuses a directory of 960 bytes or more, so the path and the suffixes fit here uncut.
    char name[1200] = {0};
    char tmp[1216] = {0};
    Append(name, sizeof name, gDir);
    Append(name, sizeof name, "/crash-");
    Append(name, sizeof name, Dec(static_cast<unsigned long long>(::time(nullptr)), num));
    Append(name, sizeof name, "-");
    Append(name, sizeof name, Dec(static_cast<unsigned long long>(::getpid()), num));
    Append(name, sizeof name, ".txt");
    Append(tmp, sizeof tmp, name);
    Append(tmp, sizeof tmp, ".tmp");

    int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        Put(fd, "Gamehost crash report\nreason: ");
        Put(fd, reason);
        Put(fd, "\n");
        if (detail && *detail) {
            Put(fd, "detail: ");
            Put(fd, detail);
            Put(fd, "\n");
        }
        Put(fd, "pid: ");
        Put(fd, Dec(static_cast<unsigned long long>(::getpid()), num));
        Put(fd, "\ntime: ");
        Put(fd, Dec(static_cast<unsigned long long>(::time(nullptr)), num));
        Put(fd, "\napp: md5 ");
        Put(fd, gAppDigest);
        if (const char* user = gUserIds[gUser.load()]; *user) {
            Put(fd, "\nuser: ");
            Put(fd, user);
        }
        Put(fd, "\nstack:\n");
        // backtrace_symbols_fd writes straight to the descriptor; backtrace_symbols would call
        // malloc, which can hang if the crash came from inside the allocator.
        void* frames[64];
        int n = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, n, fd);
        ::fsync(fd);
        ::close(fd);
        ::rename(tmp, name);
    }
    Put(STDERR_FILENO, "gamehost: crash (");
    Put(STDERR_FILENO, reason);
    Put(STDERR_FILENO, "), report written to ");
    Put(STDERR_FILENO, name);
    Put(STDERR_FILENO, "\n");
    // Ends the wait of other crashing threads. The state stays 2 until Init resets it, so one run
    // produces no second report.
    gReporting.store(2);
}

// The signal is blocked while its own handler runs, so the one raised at the end takes effect when
// the handler returns.
extern "C" void OnFatalSignal(int sig, siginfo_t*, void*) {
    // An abort that follows our own terminate report needs no second report.
    if (!(sig == SIGABRT && gReporting.load() == 2)) {
        char reason[64] = {0};
        Append(reason, sizeof reason, "signal ");
        char num[24];
        Append(reason, sizeof reason, Dec(static_cast<unsigned long long>(sig), num));
        Append(reason, sizeof reason, " (");
        Append(reason, sizeof reason, SignalName(sig));
        Append(reason, sizeof reason, ")");
        WriteReport(reason, nullptr);
    }
    // Die as the signal would have without us (SA_RESETHAND restored the default action).
    ::raise(sig);
}

[[noreturn]] void OnTerminate() {
    char detail[512] = {0};
    if (std::exception_ptr ep = std::current_exception()) {
        try {
            // Rethrowing is how the handler gets at the exception's text. Types outside
            // std::exception are reported by their mangled name, such as "i" for a thrown int.
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            Append(detail, sizeof detail, e.what());
        } catch (...) {
            const std::type_info* t = abi::__cxa_current_exception_type();
            Append(detail, sizeof detail, t ? t->name() : "unknown exception type");
        }
        WriteReport("uncaught exception", detail);
    } else {
        WriteReport("std::terminate without an exception", nullptr);
    }
    std::abort();
}

bool ValidAppId(std::string_view id) {
    if (id.size() != 10) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// Init alone reads this flag, so set it before Init.
void CrashReporter::SetDebugMode(bool on) { gDebug = on; }

bool CrashReporter::Init(std::string_view appId) {
    if (gInitialized) return true;
    if (!ValidAppId(appId)) {
        Log::Error("crash reporter: the application id setting is not 10 hexadecimal characters; crash reports are off");
        return false;
    }
    std::string dir = Paths::WritableFile(kFolder);
    if (Paths::persistentDataPath().empty() || dir.size() + 64 >= sizeof gDir || !Files::CreateDirectories(dir)) {
        Log::Errorf("crash reporter: cannot use the report directory \"{}\"; crash reports are off", dir);
        return false;
    }
    std::memset(gDir, 0, sizeof gDir);
    std::memcpy(gDir, dir.data(), dir.size());
    std::string digest = Md5::Hex(appId);
    std::memset(gAppDigest, 0, sizeof gAppDigest);
    std::memcpy(gAppDigest, digest.data(), std::min(digest.size(), sizeof gAppDigest - 1));

    // backtrace loads libgcc on first use, which is not safe inside a handler: do it now.
    void* warm[4];
    (void)::backtrace(warm, 4);

    // A stack of its own, so a stack overflow can still be reported.
    const size_t altSize = 64 * 1024;
    gAltStack = static_cast<char*>(std::malloc(altSize));
    if (gAltStack) {
        stack_t ss{};
        ss.ss_sp = gAltStack;
        ss.ss_size = altSize;
        ::sigaltstack(&ss, &gPreviousAltStack);
    }
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction sa{};
        sa.sa_sigaction = &OnFatalSignal;
        sigemptyset(&sa.sa_mask);
        // SA_ONSTACK uses the stack set above, or the normal one if its allocation failed.
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
        ::sigaction(kSignals[i], &sa, &gPrevious[i]);
    }
    gReporting.store(0);
    gInitialized = true;
    if (gDebug) Log::Infof("crash reporter: reports go to {}", dir);
    return true;
}

void CrashReporter::EnableExceptionHandler() {
    // Installing twice would store OnTerminate as its own predecessor, and Shutdown could no
    // longer restore the earlier handler.
    if (!gInitialized || gExceptionHandler) return;
    gPreviousTerminate = std::set_terminate(&OnTerminate);
    gExceptionHandler = true;
}

bool CrashReporter::IsInitialized() { return gInitialized; }

std::string CrashReporter::ReportDirectory() { return gInitialized ? std::string(gDir) : std::string(); }

void CrashReporter::SetUserId(std::string_view id) {
    // Fills the buffer not in use and publishes it only once it is terminated. Unwanted bytes are
    // skipped, not replaced: "a", a tab and "b" give "ab".
    const int next = 1 - gUser.load();
    char* buf = gUserIds[next];
    std::size_t n = 0;
    for (char c : id)
        if (c >= 0x20 && c < 0x7f && n + 1 < sizeof gUserIds[0]) buf[n++] = c;
    buf[n] = '\0';
    gUser.store(next);
}

std::string CrashReporter::UserId() { return gUserIds[gUser.load()]; }

void CrashReporter::Shutdown() {
    // Comes before the check because an id can be set without Init.
    SetUserId("");
    if (!gInitialized) return;
    // The handlers go first, then the alternate stack is deregistered and only then freed, so no
    // signal is delivered onto freed memory.
    for (int i = 0; i < kSignalCount; ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    if (gExceptionHandler) std::set_terminate(gPreviousTerminate);
    if (gAltStack) {
        ::sigaltstack(&gPreviousAltStack, nullptr);
        std::free(gAltStack);
        gAltStack = nullptr;
    }
    gExceptionHandler = false;
    gInitialized = false;
    gDir[0] = '\0';
}

}  // namespace engine
