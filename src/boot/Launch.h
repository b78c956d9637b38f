#pragma once
// Launch: the component on the boot scene's camera object, the first of the host's own code
// to run. On creation it sets up the process-wide services (certificate policy, crash
// reporter), the screen and the scene-load hook, and starts the launcher task Go; before the
// first frame it fixes landscape orientation. Go reads the start-up files, opens the UI
// bundle (ResMgr::PreInit), builds the login background with its repair button, optionally
// opens the debug console, places the login character, checks the network, loads the
// launcher texts and puts the update screen under the UI root with the launcher's side of it
// (LaunchUpdateUi: texts, dialogs, the hand-over to ResMgr and LuaMgr); that screen continues
// the start-up. Before it reads the local manifest, an install a killed run left half done is
// completed or undone (ResourceInstall::Recover), so nothing opens a bundle of a mixed set.
//
// Files of the package data directory are read through a web request when the directory is
// a URL (it contains "://"), else from disk. Choices where the start-up files are unusable:
// an unreadable or damaged local or packaged "update.json" in the package-newer test is
// logged and leaves NeedInstall false; an unreadable "strings.json" is logged and the default
// texts are used; a missing "UpdateDownload" template is logged (nothing can continue).
//
// On creation it also starts the voice service, the platform channel bridge and the scripts'
// HTTP helper; Go hands the text of "channel.json" to the channel bridge (also kept in
// ChannelConfig()). After the scene helper it creates the tutorial progress (Teach::Init).
//
// Ownership: the boot scene owns the component; Go's objects (background, character,
// console) stay in the scene for the scripts. Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"

namespace host {

class Launch : public engine::Component {
public:
    // True once the crash reporter was initialised in this process.
    static inline bool isInitCrashReport = false;

    // Posts the device identifier to the manifest's gateUrl (local manifest, else the
    // packaged one). Not started by the launch sequence.
    engine::FrameTask SendDeviceId();

    // The text of "channel.json" as the last launcher read it; nullopt when it had none.
    static const std::optional<std::string>& ChannelConfig() { return _channelConfig; }

    // Reads a file of the data roots: through a web request for a path with "://", else
    // from disk. Leaves out untouched when it cannot be read; nothing is logged.
    static engine::FrameTask ReadText(std::string path, std::optional<std::string>& out);

    const char* TypeName() const override { return "Launch"; }

protected:
    void Awake() override;
    void Start() override;

private:
    // Shared with the repair button's callbacks: the manifest the launcher read.
    struct RepairState {
        std::string persistentUpdateFilename;
    };

    engine::FrameTask Go();
    static void _InstallCertificatePolicy();
    static void _InitCrashReport();
    void _ApplyScreen();
    static void _AddRepair(engine::GameObject& background, std::shared_ptr<RepairState> state);
    static void _Quit();

    static inline std::optional<std::string> _channelConfig;
};

}  // namespace host
