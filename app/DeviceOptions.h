#pragma once
// DeviceOptions: gamehost's options for the simulated platform services: the channel
// simulator's script and the local voice service (message store, simulated members, injected
// failures). Parsed with the rest of the command line; applied before the boot scene loads.
#include <string>
#include <vector>

namespace CLI {
class App;
}

struct DeviceOptions {
    std::string channelFile;                 // channel simulator script (JSON)
    std::string voiceStore;                  // voice message store directory
    int voiceBots = 0;                       // simulated members talking in every voice room
    std::vector<std::string> voiceFailures;  // OP=CODE or OP=CODE*TIMES
};

void AddDeviceOptions(CLI::App& app, DeviceOptions& o);
// False (logged) when a value is unusable: a channel file that cannot be loaded, a malformed
// failure.
bool ApplyDeviceOptions(const DeviceOptions& o);
