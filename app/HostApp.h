#pragma once
// HostApp: sets up the engine and platform services from the options, loads the boot scene
// of the package and runs the frame loop until the game quits, a limit is reached or the
// process is asked to stop (SIGINT/SIGTERM). It is the one writer of its writable data
// directory while it runs: a second gamehost on the same directory exits at once.
#include <optional>
#include <string>
#include <vector>

#include "DataDirLock.h"
#include "HostOptions.h"
#include "engine/core/InputScript.h"

namespace engine {
class Engine;
}

class HostApp {
public:
    explicit HostApp(HostOptions options) : _options(std::move(options)) {}
    // The process exit code.
    int Run();

private:
    // Writes the screenshots due after `frames` frames and drops them from the list.
    void _TakeScreenshots(std::vector<ScreenshotRequest>& shots, long frames);
    bool _SetUpPlatform();
    bool _ApplyPrefs();
    bool _ApplySettingOverrides();
    std::string _UrlBootScene(engine::Engine& engine);
    std::string _BootSceneName();
    std::string _ApplyDescription(const std::optional<std::string>& text);

    HostOptions _options;
    DataDirLock _dataLock;  // held for the whole run
    engine::InputScript _input;  // --input
};
