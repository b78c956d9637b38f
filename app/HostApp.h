#pragma once
// HostApp: sets up the engine and platform services from the options, loads the boot scene
// of the package and runs the frame loop until the game quits, a limit is reached or the
// process is asked to stop (SIGINT/SIGTERM).
#include "HostOptions.h"

class HostApp {
public:
    explicit HostApp(HostOptions options) : _options(std::move(options)) {}
    // The process exit code.
    int Run();

private:
    bool _SetUpPlatform();
    bool _ApplyPrefs();
    std::string _BootSceneName() const;

    HostOptions _options;
};
