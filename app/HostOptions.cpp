/*
 * Parses the command line into a HostOptions record and checks it, without starting anything.
 * CLI11 writes most values straight into the record and enforces the simple ranges and word lists;
 * screenshot requests are gathered as text and go through ParseScreenshotRequest afterwards, since
 * their format is its own. Either stage can refuse the command line, and both then set the exit
 * code and return false.
 */
#include "HostOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

bool ParseHostOptions(int argc, char** argv, HostOptions& o, int& exitCode) {
    CLI::App app{"gamehost: runs a game package headless"};
    app.add_option("--package", o.packageDir, "package data directory, or a file:// or http:// URL")->required();
    app.add_option("--data", o.dataDir, "writable data directory (locked while gamehost runs: one gamehost at a time)")
        ->required();
    app.add_option("--scene", o.scene, "start this built-in scene instead of the boot scene");
    app.add_option("--platform", o.platform, "platform the package runs as")
        ->check(CLI::IsMember({"android", "ios", "pc"}));
    app.add_option("--log-file", o.logFile, "also append the log to this file");
    app.add_option("--trace", o.traceFile, "write the profiler samples of the run to this file (Chrome trace JSON)");
    app.add_option("--pref", o.prefs, "store a preference before start (KEY=VALUE, repeatable)");
    app.add_option("--setting", o.settings, "override a build setting (KEY=VALUE, repeatable)");
    app.add_option("--input", o.inputFile,
                   "play this JSON script of touches, drags, wheel steps, focus and pause changes from the first frame "
                   "(the format is in README.md)");
    app.add_flag("--virtual-time", o.virtualTime, "run on the virtual clock: fixed frame length, as fast as possible (no faster than real time while network I/O is in flight)");
    // The target is an optional, which stays empty without the flag; the run loop reads that as no
    // limit.
    app.add_option("--frames", o.frames, "stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", o.seconds, "stop after this much game time")->check(CLI::NonNegativeNumber);
    app.add_flag("--quiet", o.quiet, "print only warnings and errors of the log");
    app.add_flag("--console", o.console, "send lines read from stdin to the debug console (default: when stdin is a terminal)");
    app.add_option("--answer", o.answer, "answer to dialogs when no terminal asks: yes or no")
        ->check(CLI::IsMember({"yes", "no"}));
    app.add_option("--reachability", o.reachability, "network the platform reports: lan, carrier or none")
        ->check(CLI::IsMember({"lan", "carrier", "none"}));
    std::vector<std::string> screenshots;
    app.add_option("--screenshot", screenshots,
                   "write the screen as PNG: WHEN:FILE.png, WHEN a frame count (f120) or a game time (2.5s); repeatable");
    AddDeviceOptions(app, o.device);
    try {
        // CLI11 also throws for --help, so a request for help takes the catch path; exit() prints
        // the right text and gives the code, 0 for help.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return false;
    }
    for (const std::string& request : screenshots) {
        ScreenshotRequest r;
        if (std::string error; !ParseScreenshotRequest(request, r, error)) {
            std::fprintf(stderr, "gamehost: --screenshot %s: %s\n", request.c_str(), error.c_str());
            exitCode = 2;
            return false;
        }
        o.screenshots.push_back(r);
    }
    return true;
}

// Splits the request at the first colon, lets the end of WHEN choose between time and frame, then
// demands that the number uses up all remaining text. On failure out may be partly filled and must
// not be used.
bool ParseScreenshotRequest(const std::string& request, ScreenshotRequest& out, std::string& error) {
    const std::size_t colon = request.find(':');
    // The second test refuses an empty file name. Later colons belong to the name: "f120:a:b.png"
    // writes to "a:b.png".
    if (colon == std::string::npos || colon + 1 >= request.size()) {
        error = "expected WHEN:FILE.png (WHEN f120, 120 or 2.5s)";
        return false;
    }
    std::string when = request.substr(0, colon);
    out.file = request.substr(colon + 1);
    out.request = request;
    // A trailing 's' alone marks a game time: "2.5s" leaves "2.5" for strtod, while "f120" and
    // "120" both leave "120" for strtol.
    out.byTime = !when.empty() && when.back() == 's';
    if (out.byTime) when.pop_back();
    else if (!when.empty() && when.front() == 'f') when.erase(0, 1);
    char* end = nullptr;
    // strtod and strtol would skip leading blanks and take a sign, so these are refused
    // beforehand. It also catches a WHEN that was only "f" or "s".
    if (when.empty() || when.front() == '-' || when.front() == '+' || std::isspace(static_cast<unsigned char>(when.front()))) {
        error = "WHEN must be a frame count (f120) or a game time in seconds (2.5s)";
        return false;
    }
    if (out.byTime) {
        out.time = std::strtod(when.c_str(), &end);
        // strtod accepts words such as "inf" and turns an overflow into infinity; a time like that
        // would never be reached.
        if (*end != '\0' || !std::isfinite(out.time)) {
            error = "the game time must be a number of seconds, 0 or more (2.5s)";
            return false;
        }
    } else {
        // strtol sets errno only on overflow and does not reset it, so an old ERANGE would refuse
        // a good number.
        errno = 0;
        out.frame = std::strtol(when.c_str(), &end, 10);
        // Frames are counted after they have run, so the first one is 1 and "f0" is refused.
        if (*end != '\0' || errno == ERANGE || out.frame < 1) {
            error = "the frame count must be a whole number, 1 or more (f120)";
            return false;
        }
    }
    return true;
}
