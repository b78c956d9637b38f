#include <cstdlib>

#include "HostApp.h"
#include "HostOptions.h"

int main(int argc, char** argv) {
    // With TZ unset glibc re-checks /etc/localtime on every local-time conversion, which
    // bundle opening does per archive entry; naming the file once makes that a cached lookup.
    setenv("TZ", ":/etc/localtime", 0);
    HostOptions options;
    int exitCode = 0;
    if (!ParseHostOptions(argc, argv, options, exitCode)) return exitCode;
    return HostApp(std::move(options)).Run();
}
