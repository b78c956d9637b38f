/*
 * Binds the device flags to a DeviceOptions record and later hands the parsed values to the shared
 * channel simulator and voice server. The record must outlive the parse, since the parser writes
 * into its fields.
 */
#include "DeviceOptions.h"

#include <CLI/CLI.hpp>

#include "engine/device/ChannelSimulator.h"
#include "engine/device/LocalVoiceServer.h"
#include "engine/platform/Log.h"

void AddDeviceOptions(CLI::App& app, DeviceOptions& o) {
    app.add_option("--channel", o.channelFile,
                   "channel simulator script: per native method, its answer and the callbacks it sends back");
    app.add_option("--voice-store", o.voiceStore, "directory of the local voice service's message store");
    // The range is checked while parsing, so a count outside 0 to 16 is refused before anything is
    // applied.
    app.add_option("--voice-bots", o.voiceBots, "simulated members that take turns talking in every voice room")
        ->check(CLI::Range(0, 16));
    app.add_option("--voice-fail", o.voiceFailures,
                   "make a voice operation fail with a completion code: OP=CODE or OP=CODE*TIMES (repeatable)");
}

// Stops at the first unusable value; what was applied before it stays in effect.
bool ApplyDeviceOptions(const DeviceOptions& o) {
    if (!o.channelFile.empty() && !engine::ChannelSimulator::Shared().LoadFile(o.channelFile)) return false;
    engine::LocalVoiceServer& voice = engine::LocalVoiceServer::Shared();
    if (!o.voiceStore.empty()) voice.SetStoreDir(o.voiceStore);
    voice.AddBots(o.voiceBots);
    for (const std::string& f : o.voiceFailures) {
        if (!voice.InjectFailure(std::string_view(f))) {
            engine::Log::Errorf("gamehost: --voice-fail wants OP=CODE or OP=CODE*TIMES, got \"{}\"", f);
            return false;
        }
    }
    return true;
}
