/*
 * Brings the program from the boot scene to the update screen. Awake sets up the services and the
 * display, then starts the Go task, which reads configuration, settles an interrupted install,
 * compares manifests, opens the UI bundle and finally creates the update screen that takes over.
 * The order matters: the install decision is stored in UpdateDownload::NeedInstall before the
 * resource manager opens anything. The repair action shares its state with Go through a shared
 * pointer, since its button outlives the task.
 */
#include "boot/Launch.h"

#include <cmath>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "boot/DialogBox.h"
#include "boot/LaunchUpdateUi.h"
#include "boot/Strings.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/net/Reachability.h"
#include "engine/net/TlsPolicy.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Settings.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "engine/world/render/Camera.h"
#include "net/HttpHelper.h"
#include "net/ThirdChannel.h"
#include "net/VoiceSystem.h"
#include "res/ResMgr.h"
#include "script/LuaBehaviour.h"
#include "script/SceneHelper.h"
#include "update/ResourceInstall.h"
#include "update/UpdateDownload.h"
#include "update/UpdateInfo.h"
#include "view/teach/Teach.h"

namespace host {

using engine::GameObject;
using engine::Log;

namespace {

constexpr const char* kChannelFile = "channel.json";
constexpr const char* kStringsFile = "strings.json";
constexpr const char* kResolutionKey = "Resolution";
constexpr const char* kConsoleKey = "OpenConsole";
constexpr float kNarrowOrthographicSize = 490;

// Decides how ReadText loads a path: anything containing "://" goes through a web request,
// anything else through the file functions.
bool IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

// The manifest text in `text`, parsed; nullopt (logged) when it is damaged.
std::optional<UpdateInfo> ParseManifest(const std::string& what, const std::string& path,
                                        const std::optional<std::string>& text) {
    // Unreadable and damaged manifests are logged differently but both give nullopt, so callers
    // need a single check.
    if (!text) {
        Log::Errorf("Launch: cannot read the {} manifest {}", what, path);
        return std::nullopt;
    }
    std::string error;
    auto info = UpdateInfo::Parse(*text, error);
    if (!info) Log::Errorf("Launch: the {} manifest {} is damaged: {}", what, path, error);
    return info;
}

}  // namespace

// Reads a text from a URL or a file. The path is taken by value because the task can be suspended
// while the caller's string goes away; out is a reference, so the caller must keep it alive until
// the task ends, as the callers here do by awaiting it at once. On failure out is left untouched
// and nothing is logged, so the caller decides whether a missing text matters.
engine::FrameTask Launch::ReadText(std::string path, std::optional<std::string>& out) {
    if (IsUrl(path)) {
        auto request = engine::WebRequest::Get(path);
        co_await request->SendWebRequest();
        if (request->Error().empty()) out = request->GetDownloadHandler()->Text();
        co_return;
    }
    if (engine::Files::Exists(path)) {
        if (auto text = engine::Files::ReadAllText(path)) out = std::move(*text);
    }
}

void Launch::_InstallCertificatePolicy() {
    // Created once: a certificate passes only when the platform's standard check found no
    // policy error. The check itself (system store plus the "caFile" setting) is never off.
    static const engine::TlsPolicy::ValidationCallback callback = [](const engine::CertificateCheck& check) {
        return !check.policyErrors;
    };
    engine::TlsPolicy::SetValidationCallback(callback);
}

void Launch::_InitCrashReport() {
    if (isInitCrashReport) return;
    engine::CrashReporter::SetDebugMode(false);
    if (engine::CrashReporter::Init(engine::Settings::GetString(engine::Settings::CrashReportAppId)))
        engine::CrashReporter::EnableExceptionHandler();
    // Set even when Init returned false, so a failed initialisation is not tried again in this
    // run.
    isInitCrashReport = true;
}

void Launch::_ApplyScreen() {
    using engine::Screen;
    // Zero means not recorded yet. The original size is kept from the first run, so that a later
    // pass scales from it and not from an already reduced size.
    if (LuaBehaviour::SrcResolutionWidth == 0) LuaBehaviour::SrcResolutionWidth = Screen::width();
    if (LuaBehaviour::SrcResolutionHeight == 0) LuaBehaviour::SrcResolutionHeight = Screen::height();
    // A first start stores 1, which keeps the full resolution; only a stored 0 reduces it.
    if (!engine::Prefs::HasKey(kResolutionKey)) engine::Prefs::SetInt(kResolutionKey, 1);
    if (engine::Prefs::GetInt(kResolutionKey) == 0) {
        // Both sides are scaled to 90 percent and rounded up: 1366 x 768 gives 1229.4 and 691.2,
        // so 1230 x 692.
        Screen::SetResolution(static_cast<int>(std::ceil(0.9 * LuaBehaviour::SrcResolutionWidth)),
                              static_cast<int>(std::ceil(0.9 * LuaBehaviour::SrcResolutionHeight)),
                              Screen::fullScreen());
    }
    // Screens narrower than 1.6 to 1 get a fixed camera size: 1024 x 768 is about 1.33 and
    // qualifies, 1920 x 1080 is about 1.78 and does not. The height test prevents a division by
    // zero.
    if (Screen::height() > 0 && static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) < 1.6f) {
        if (auto* camera = GetGameObject()->GetComponent<engine::Camera>())
            camera->orthographicSize = kNarrowOrthographicSize;
    }
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

void Launch::Awake() {
    _InstallCertificatePolicy();
    _InitCrashReport();
    VoiceSystem::Init();
    ThirdChannel::Init();
    HttpHelper::Init();
    // The resource manager asks the hot update whether to take the package's bundle manifest.
    if (!ResMgr::needInstallProvider) ResMgr::needInstallProvider = [] { return UpdateDownload::NeedInstall; };
    _ApplyScreen();
    SceneHelper::Init();
    Teach::Init();
    // Started last because Go relies on what was set up above, for instance when it hands the
    // channel configuration to ThirdChannel.
    StartTask(Go());
}

void Launch::Start() {
    using engine::Screen;
    // Auto-rotation follows the four flags below, which leave just the two landscape directions
    // open.
    Screen::SetOrientation(engine::ScreenOrientation::AutoRotation);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToLandscapeRight(true);
    Screen::SetAutorotateToPortrait(false);
    Screen::SetAutorotateToPortraitUpsideDown(false);
}

void Launch::_Quit() {
    // Does nothing when no engine is current.
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

engine::FrameTask Launch::Go() {
    // 1. Channel configuration: kept for the channel bridge; a missing file is no message.
    {
        std::optional<std::string> channel;
        const std::string path = engine::Paths::PackageFile(kChannelFile);
        co_await ReadText(path, channel);
        // Stays empty when the file could not be read, and LoadConfig is then skipped.
        _channelConfig = std::move(channel);
        if (_channelConfig) ThirdChannel::LoadConfig(*_channelConfig);
    }

    // An install a killed run left half done is completed or undone before anything reads the
    // local manifest or opens a bundle (a journal that cannot be settled is left to the
    // update screen, which shows the repair dialog).
    ResourceInstall::Recover();

    // 2. The local manifest's path, shared with the repair action.
    auto state = std::make_shared<RepairState>();
    // Held by shared pointer because the repair button's listener and its dialog callback still
    // use the path after this task has finished.
    state->persistentUpdateFilename = engine::Paths::WritableFile(UpdateDownload::UpdateFilename);

    // 3. Does the package carry newer resources than the writable directory?
    if (engine::Files::Exists(state->persistentUpdateFilename)) {
        // Reached only with a local manifest in place; without one there is nothing to compare and
        // NeedInstall keeps its value.
        std::optional<std::string> localText, packagedText;
        co_await ReadText(state->persistentUpdateFilename, localText);
        const std::string packagedPath = engine::Paths::PackageFile(UpdateDownload::UpdateFilename);
        co_await ReadText(packagedPath, packagedText);
        auto local = ParseManifest("local", state->persistentUpdateFilename, localText);
        auto packaged = ParseManifest("packaged", packagedPath, packagedText);
        // Both manifests must parse. If either is unreadable or damaged, NeedInstall stays as it
        // was and the start-up goes on.
        if (local && packaged) UpdateDownload::NeedInstall = UpdateDownload::VerifyVersion(local->resVer, packaged->resVer);
    }

    // 4. The UI bundle is open from here on.
    ResMgr::Inst().PreInit();

    // 5. The UI root.
    GameObject* canvas = GameObject::Find("Canvas");
    if (!canvas) Log::Error("Launch: the boot scene has no UI root \"Canvas\"");
    // A missing canvas is logged but does not stop the start-up; the panels below then get a null
    // parent.
    engine::Transform* root = canvas ? canvas->GetTransform() : nullptr;

    // 6. Login background with its repair button.
    if (GameObject* background = ResMgr::Inst().InstantiateUI("LoginBackgroundPanel")) {
        // The false keeps the template's local placement under the new parent.
        background->GetTransform()->SetParent(root, false);
        _AddRepair(*background, state);
    }

    // 7. Debug console, when asked for.
    if (engine::Prefs::HasKey(kConsoleKey) && engine::Prefs::GetInt(kConsoleKey) == 1) {
        if (GameObject* console = ResMgr::Inst().InstantiateUI("Console")) {
            console->name = "Console";
            // Keeps the console when another scene is loaded.
            engine::DontDestroyOnLoad(console);
        }
    }

    // 8. Login character, at the template's own place, at the scene root.
    if (auto prefab = ResMgr::Inst().LoadCharPrefab("Zuvuve")) {
        if (GameObject* character = engine::Instantiate(*prefab)) character->name = "Zuvuve";
    }

    // 9.
    co_await engine::WaitForFixedUpdate{};

    // 10. No network: say so, and the only button quits.
    if (engine::Reachability::Get() == engine::NetworkReachability::NotReachable) {
        // The null text keeps the template's own message. The task ends here, so no update screen
        // is created and the program waits for the button.
        DialogBox::Show(std::nullopt, DialogBox::Callback([] { _Quit(); }), std::string("NotReachableDialogBox"));
        co_return;
    }

    // 11. Launcher texts.
    {
        const std::string path = ResMgr::GetFilePath(kStringsFile);
        std::optional<std::string> text;
        co_await ReadText(path, text);
        // Not fatal: default Strings are used, so Strings::Inst is set on both paths before the
        // update screen is created.
        if (!text) Log::Errorf("Launch: cannot read {}; the default launcher texts are used", path);
        Strings::Inst = std::make_shared<Strings>(text ? Strings::Parse(*text) : Strings());
    }

    // 12. The update screen continues the start-up, with the launcher's texts, dialogs and
    // hand-over.
    if (GameObject* screen = ResMgr::Inst().InstantiateUI("UpdateDownload")) {
        screen->GetTransform()->SetParent(root, false);
        // The component may sit on a child of the template. It gets its UI object right after
        // instantiation, with no await in between, so no frame passes before it is set.
        if (auto* update = screen->GetComponentInChildren<UpdateDownload>())
            update->SetUi(std::make_shared<LaunchUpdateUi>());
        else
            Log::Warning("Launch: the update screen template \"UpdateDownload\" has no UpdateDownload component; "
                         "no update runs");
    } else {
        Log::Error("Launch: no update screen template \"UpdateDownload\"; the start-up cannot continue");
    }
}

void Launch::_AddRepair(GameObject& background, std::shared_ptr<RepairState> state) {
    engine::Transform* t = background.GetTransform()->Find("RepairButton");
    // Only a direct child of the background counts; a template without one simply has no repair
    // action, and nothing is logged.
    if (!t || t->GetParent() != background.GetTransform()) return;
    auto* button = t->GetGameObject()->GetComponent<engine::Button>();
    if (!button) {
        Log::Warning("Launch: \"RepairButton\" has no Button; no repair action");
        return;
    }
    // The listener's copy of the pointer keeps the state alive for as long as the button holds the
    // listener.
    button->onClick.AddListener([state] {
        DialogBox::Show(
            std::nullopt,
            DialogBox::Callback2([state](bool confirmed) {
                // Refusing just closes the dialog. Confirming deletes the local manifest, so the
                // next start finds none and skips the version comparison in Go, and then opens a
                // second dialog whose button quits. The existence check covers a manifest that is
                // already gone.
                if (!confirmed) return;
                if (engine::Files::Exists(state->persistentUpdateFilename))
                    engine::Files::Delete(state->persistentUpdateFilename);
                DialogBox::Show(std::nullopt, DialogBox::Callback([] { _Quit(); }), std::string("RepairDialogBox2"));
            }),
            std::string("RepairDialogBox"));
    });
}

engine::FrameTask Launch::SendDeviceId() {
    const std::string localPath = engine::Paths::WritableFile(UpdateDownload::UpdateFilename);
    // The writable manifest wins over the packaged one, so the gate address comes from the updated
    // data when there is any.
    const std::string path =
        engine::Files::Exists(localPath) ? localPath : engine::Paths::PackageFile(UpdateDownload::UpdateFilename);
    std::optional<std::string> text;
    co_await ReadText(path, text);
    auto info = ParseManifest("device report", path, text);
    if (!info) co_return;
    if (info->gateUrl.empty()) {
        Log::Warning("Launch: the manifest has no gateUrl; the device report is not sent");
        co_return;
    }
    // The gate expects this exact shape, its first member name unquoted.
    std::string body = fmt::format("{{func=\"savedevice\",\"device\":\"{0}\"}}", LuaBehaviour::GetDeviceId());
    // Doubled braces in the format string come out as single ones, so for the device id abc the
    // body is {func="savedevice","device":"abc"}. It is sent as raw bytes with an explicit content
    // type.
    auto request = engine::WebRequest::Post(info->gateUrl, std::vector<std::uint8_t>(body.begin(), body.end()),
                                            "application/x-www-form-urlencoded");
    // The reply is not examined: the task ends once the request has finished, whatever its result.
    co_await request->SendWebRequest();
}

}  // namespace host
