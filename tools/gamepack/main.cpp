// gamepack: the content tool. All logic lives in gamepack_lib (Cli.cpp and what it calls).
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Cli.h"
#include "engine/platform/Log.h"
#include "engine/platform/TimeZone.h"

int main(int argc, char** argv) {
    engine::TimeZone::PinLocal();
    engine::Log::SetMainThread();
    std::vector<std::string> args(argv + 1, argv + argc);
    gamepack::CliOptions options;
    options.liveProgress = ::isatty(STDERR_FILENO) != 0;  // the live line is drawn there
    return gamepack::RunCli(args, std::cout, std::cerr, options);
}
