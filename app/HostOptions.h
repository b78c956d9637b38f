#pragma once
// HostOptions: gamehost's command line, parsed into one record. Parsing never touches the
// engine; HostApp applies the options.
#include <optional>
#include <string>
#include <vector>

#include "DeviceOptions.h"

// --screenshot WHEN:FILE.png: WHEN is a frame count ("f120" or "120": at the end of the
// 120th frame) or a game time ("2.5s": at the end of the first frame whose game time has
// reached 2.5 seconds).
struct ScreenshotRequest {
    bool byTime = false;
    long frame = 0;
    double time = 0;
    std::string file;
    std::string request;  // as given
};
// False with the reason in error for a malformed WHEN or an empty FILE.
bool ParseScreenshotRequest(const std::string& request, ScreenshotRequest& out, std::string& error);

struct HostOptions {
    std::string packageDir;           // directory, file:// or http:// URL of the package
    std::string dataDir;              // writable data directory
    std::string scene;                // built-in scene to start instead of the boot scene
    std::string platform = "pc";      // "android", "ios" or "pc"
    std::string logFile;
    std::string traceFile;            // Chrome trace of the run's profiler samples
    std::string inputFile;            // input script played from the first frame
    std::vector<std::string> prefs;     // KEY=VALUE, stored before start
    std::vector<std::string> settings;  // KEY=VALUE build-setting overrides
    bool virtualTime = false;
    std::optional<long> frames;       // stop after this many frames
    std::optional<double> seconds;    // stop after this much game time
    bool quiet = false;
    bool console = false;             // read console commands from stdin even when it is no terminal
    std::string answer = "yes";         // how dialogs are answered without a terminal
    std::string reachability = "lan";   // what the platform reports: lan, carrier or none
    DeviceOptions device;               // channel simulator and local voice service
    std::vector<ScreenshotRequest> screenshots;  // --screenshot, repeatable
};

// Parses argv; on --help or an error prints to stdout/stderr and returns the exit code
// through `exitCode` (returns false then).
bool ParseHostOptions(int argc, char** argv, HostOptions& out, int& exitCode);
