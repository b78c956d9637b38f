/*
 * Brings one game run up, drives it and shuts it down, with Run as the entry. Platform services
 * are set up first, then the engine with its terminal presenter and console input; the boot
 * scene's name comes from a local or a URL package, and the scene is loaded. A loop then runs
 * single frames, testing the stop conditions before each one. Helpers that return a scene name
 * report failure as an empty string, the others as false, and Run turns both into an exit code.
 */
#include "HostApp.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ConsoleInput.h"
#include "TerminalPresenter.h"
#include "UrlPackage.h"
#include "bind/HostBindings.h"
#include "boot/AllTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/render/ScreenCapture.h"
#include "engine/core/Time.h"
#include "engine/net/BundleFetcher.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Profiler.h"
#include "engine/platform/Settings.h"
#include "engine/template/SceneLoader.h"
#include "script/LuaMgr.h"

using namespace engine;

namespace {

// The handler does no more than set this flag, since little else is allowed in a signal handler;
// the frame loop reads it between frames.
std::atomic<bool> gStopSignal{false};
extern "C" void OnStopSignal(int) { gStopSignal = true; }

constexpr const char* kPackageFile = "package.json";
constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kPrefsFile = "prefs.json";

}  // namespace

// The order matters: the log is configured first so that later failures reach it, the paths are
// set before anything derives a file from them, and the preferences are opened before _ApplyPrefs
// stores into them.
bool HostApp::_SetUpPlatform() {
    Log::SetMainThread();
    if (_options.quiet) Log::SetStderrMinimum(LogType::Warning);
    if (!_options.logFile.empty()) Log::SetLogFile(_options.logFile);
    Paths::SetPackageDir(_options.packageDir);
    Paths::SetWritableDir(_options.dataDir);
    std::string lockError;
    // Taken before the preferences file in this directory is opened, so a refused process leaves
    // that file alone.
    if (!_dataLock.Acquire(Paths::persistentDataPath(), lockError)) {
        Log::Errorf("gamehost: {}", lockError);
        return false;
    }
    if (!Platform::SetCurrent(_options.platform)) {
        Log::Errorf("gamehost: unknown platform \"{}\"", _options.platform);
        return false;
    }
    // Settings of a URL package need web requests and therefore an engine; _UrlBootScene loads
    // them later.
    if (!Paths::PackageDirIsUrl() && Files::Exists(Paths::PackageFile(kSettingsFile)))
        Settings::Load(Paths::PackageFile(kSettingsFile));
    // Runs after the package's settings so that the command line wins.
    if (!_ApplySettingOverrides()) return false;
    Prefs::Open(Paths::WritableFile(kPrefsFile));
    // The parser admits only lan, carrier and none, so the last branch stands for lan.
    NetworkReachability reach = _options.reachability == "none"      ? NetworkReachability::NotReachable
                                : _options.reachability == "carrier" ? NetworkReachability::ReachableViaCarrierDataNetwork
                                                                     : NetworkReachability::ReachableViaLocalAreaNetwork;
    Reachability::Set(reach);
    if (!ApplyDeviceOptions(_options.device)) return false;
    return _ApplyPrefs();
}

bool HostApp::_ApplySettingOverrides() {
    for (const std::string& s : _options.settings) {
        if (!Settings::Override(s)) {
            Log::Errorf("gamehost: --setting wants KEY=VALUE, got \"{}\"", s);
            return false;
        }
    }
    return true;
}

// A package given as a URL is read through web requests: its settings (under the command
// line's), its description and its boot scene.
std::string HostApp::_UrlBootScene(Engine& engine) {
    // The overrides are applied a second time here, because the settings just fetched would
    // otherwise hide those set in _SetUpPlatform.
    if (!UrlPackage::LoadSettings(engine) || !_ApplySettingOverrides()) return {};
    std::string error;
    std::optional<std::string> description = UrlPackage::Fetch(engine, kPackageFile, error);
    // With --scene the run can do without a description, so a failed fetch is fatal only when the
    // boot scene has to come from it.
    if (!description && _options.scene.empty()) {
        Log::Errorf("gamehost: cannot read the package description: {}", error);
        return {};
    }
    std::string boot = _ApplyDescription(description);
    UrlPackage::InstallSceneSource();
    return boot;
}

// --pref KEY=VALUE stores an integer when VALUE is one, a string otherwise, as a script
// setting the preference would.
bool HostApp::_ApplyPrefs() {
    for (const std::string& p : _options.prefs) {
        // Splits at the first '=', so the value may hold more of them: "a=b=c" stores "b=c" under
        // "a". An empty key is refused, an empty value is not.
        size_t eq = p.find('=');
        if (eq == std::string::npos || eq == 0) {
            Log::Errorf("gamehost: --pref wants KEY=VALUE, got \"{}\"", p);
            return false;
        }
        std::string key = p.substr(0, eq), value = p.substr(eq + 1);
        char* end = nullptr;
        long n = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
        // The whole text must be a number that fits 32 bits: "42" becomes an integer, "42x" and
        // the empty value stay strings. The empty check comes first because end is still null in
        // that case.
        if (!value.empty() && *end == '\0' && n >= INT32_MIN && n <= INT32_MAX)
            Prefs::SetInt(key, static_cast<int>(n));
        else
            Prefs::SetString(key, value);
    }
    return true;
}

std::string HostApp::_BootSceneName() {
    const std::string path = Paths::PackageFile(kPackageFile);
    std::optional<std::string> description = Files::ReadAllText(path);
    // --scene excuses a description that is absent, but not one that exists and cannot be read.
    if (!description && (_options.scene.empty() || Files::Exists(path))) {
        Log::Errorf("gamehost: cannot read {}", path);
        return {};
    }
    return _ApplyDescription(description);
}

// The package description: the boot scene (unless --scene names another) and the package's
// layer table, installed before any scene or template is loaded. Without a description
// (--scene given) the built-in layers stay. "" (logged) when the description is damaged.
std::string HostApp::_ApplyDescription(const std::optional<std::string>& text) {
    if (!text) return _options.scene;
    const std::string path = Paths::PackageFile(kPackageFile);
    // Parsing without exceptions gives a discarded value for broken text, which is_object()
    // refuses along with arrays and plain values.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        Log::Errorf("gamehost: {} is not a JSON object", path);
        return {};
    }
    // Comes before the --scene shortcut, so a scene named on the command line also gets the
    // package's layers.
    if (auto layers = j.find("layers"); layers != j.end()) {
        std::string error;
        if (!Layers::Install(*layers, error)) {
            Log::Errorf("gamehost: {}: \"layers\": {}", path, error);
            return {};
        }
    }
    if (!_options.scene.empty()) return _options.scene;
    if (!j.contains("bootScene") || !j["bootScene"].is_string()) {
        Log::Errorf("gamehost: {} has no string \"bootScene\"", path);
        return {};
    }
    return j["bootScene"].get<std::string>();
}

void HostApp::_TakeScreenshots(std::vector<ScreenshotRequest>& shots, long frames) {
    std::erase_if(shots, [&](const ScreenshotRequest& s) {
        // "At least" rather than "equal" matters for times, as a frame rarely ends exactly on the
        // requested one: 2.5 is met by a frame ending at 2.51.
        if (s.byTime ? Time::time < s.time : frames < s.frame) return false;
        if (engine::ScreenCapture::WriteScreenshot(s.file))
            std::printf("gamehost: screenshot %s (frame %ld, game time %.2fs)\n", s.file.c_str(), frames, Time::time);
        // Dropped even when the write failed, so a bad path is tried once and not on every later
        // frame.
        return true;
    });
}

// Exit codes: 2 when the platform setup, the input script or the start of the trace fails, 1 when
// the boot scene cannot be found or loaded or the trace cannot be finished, 0 otherwise.
int HostApp::Run() {
    if (!_SetUpPlatform()) return 2;
    // A bad input script stops the run before anything of the game has started.
    if (std::string error; !_options.inputFile.empty() && !_input.Load(_options.inputFile, error)) {
        Log::Errorf("gamehost: --input {}", error);
        return 2;
    }

    EngineOptions eo;
    eo.virtualClock = _options.virtualTime;
    eo.waitForIo = _options.virtualTime;  // game time never outruns a transfer in flight
    // Declared before the presenter and the console input, so it is destroyed after them: their
    // destructors still remove hooks from it, also on the early returns below.
    Engine engine(eo);
    host::RegisterAllTypes();
    host::HostBindings::Install();  // whichever way the scripts start, they get the host API
    SceneLoader::Install();
    BundleFetcher::Install();  // bundles of a package given as an http(s) URL
    TerminalPresenter presenter;
    TerminalPresenter::Options po;
    po.liveLine = ::isatty(STDERR_FILENO) != 0;  // the live line is drawn there
    // Asking needs both ends: a terminal that shows the prompt and one that can answer it.
    po.interactive = po.liveLine && ::isatty(STDIN_FILENO) != 0;
    po.answerYes = _options.answer != "no";
    presenter.Attach(engine, po);
    ConsoleInput consoleInput;  // leaves stdin to the presenter while a dialog waits
    if (ConsoleInput::Wanted(_options.console)) consoleInput.Attach(engine);

    std::string boot = Paths::PackageDirIsUrl() ? _UrlBootScene(engine) : _BootSceneName();
    if (boot.empty()) return 1;
    std::printf("gamehost: package %s, data %s, platform %s, boot scene \"%s\"\n", Paths::packageDataPath().c_str(),
                Paths::persistentDataPath().c_str(), Platform::current().c_str(), boot.c_str());
    if (!SceneManager::LoadScene(boot)) {
        Log::Errorf("gamehost: the boot scene \"{}\" could not be loaded", boot);
        return 1;
    }

    if (!_options.traceFile.empty() && !Profiler::Start(_options.traceFile)) return 2;
    // From here a signal no longer ends the process directly: the current frame finishes and the
    // normal shutdown below runs.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!_options.inputFile.empty()) _input.Play(engine);
    long frames = 0;
    std::string why;
    // A copy, because _TakeScreenshots removes what it has handled; the entries left after the
    // loop are the ones to warn about.
    std::vector<ScreenshotRequest> shots = _options.screenshots;
    for (;;) {
        if (engine.IsQuitRequested()) { why = "the game quit"; break; }
        if (gStopSignal) { why = "stopped by signal"; break; }
        // Tested before the frame is run, so a limit of 3 runs exactly three frames. When several
        // conditions hold at once, the first test gives the reason printed.
        if (_options.frames && frames >= *_options.frames) { why = "frame limit"; break; }
        if (_options.seconds && Time::time >= *_options.seconds) { why = "time limit"; break; }
        engine.RunFrames(1);
        ++frames;
        _TakeScreenshots(shots, frames);
    }
    for (const ScreenshotRequest& s : shots)
        Log::Warningf("gamehost: --screenshot {} was not taken: the run ended at frame {}, game time {:.2f}s", s.request,
                      frames, Time::time);
    presenter.PrintSummary(frames, Time::time, why);
    // Done before the scripts are destroyed, so no presenter callback is left to fire while they
    // go.
    presenter.Detach();
    Prefs::Save();
    // The scripts go before the engine tears the scene down: no script runs during teardown.
    host::LuaMgr::DestroyInstance();
    if (!_options.traceFile.empty() && !Profiler::Stop()) return 1;
    return 0;
}
