#include "HostOptions.h"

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
    app.add_option("--frames", o.frames, "stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", o.seconds, "stop after this much game time")->check(CLI::NonNegativeNumber);
    app.add_flag("--quiet", o.quiet, "print only warnings and errors of the log");
    app.add_flag("--console", o.console, "send lines read from stdin to the debug console (default: when stdin is a terminal)");
    app.add_option("--answer", o.answer, "answer to dialogs when no terminal asks: yes or no")
        ->check(CLI::IsMember({"yes", "no"}));
    app.add_option("--reachability", o.reachability, "network the platform reports: lan, carrier or none")
        ->check(CLI::IsMember({"lan", "carrier", "none"}));
    AddDeviceOptions(app, o.device);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = app.exit(e);
        return false;
    }
    return true;
}
