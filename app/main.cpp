#include "HostApp.h"
#include "HostOptions.h"

int main(int argc, char** argv) {
    HostOptions options;
    int exitCode = 0;
    if (!ParseHostOptions(argc, argv, options, exitCode)) return exitCode;
    return HostApp(std::move(options)).Run();
}
