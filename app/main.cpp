/*
 * Returns either the exit code set by option parsing or the result of running HostApp.
 */
#include "HostApp.h"
#include "HostOptions.h"
#include "engine/platform/TimeZone.h"

int main(int argc, char** argv) {
    engine::TimeZone::PinLocal();
    HostOptions options;
    int exitCode = 0;
    if (!ParseHostOptions(argc, argv, options, exitCode)) return exitCode;
    return HostApp(std::move(options)).Run();
}
