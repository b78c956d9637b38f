// UpdateDownload: version rules, progress display, the server check and the hand-over.
// The install and resource update flow is in UpdateInstall.cpp.
#include "update/UpdateDownload.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "res/ResMgr.h"
#include "update/HttpDownload.h"

namespace host {

using engine::FrameTask;
using engine::Log;

namespace {

// Empty pieces are kept: "1..2" gives "1", "" and "2", and an empty string gives one empty part.
// The parts are views into the caller's text, which must outlive them.
std::vector<std::string_view> SplitDots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// The whole part must be one 32-bit decimal: "12a" stops at the "a" and fails, 2147483648 is out
// of range and fails. A leading minus is accepted, a plus sign or a space is not.
bool ParsePart(std::string_view part, std::int32_t& out) {
    if (part.empty()) return false;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && end == part.data() + part.size();
}

// 1/1048576 and 1/1024, kept as factors so the formatters multiply a byte count once.
constexpr float kPerMiB = 9.536743e-7f;
constexpr float kPerKiB = 0.0009765625f;

}  // namespace

bool UpdateDownload::VerifyVersion(const std::string& localVer, const std::string& serverVer) {
    auto local = SplitDots(localVer);
    auto server = SplitDots(serverVer);
    if (local.size() != 3 || server.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        std::int32_t l = 0, s = 0;
        if (!ParsePart(local[i], l) || !ParsePart(server[i], s)) {
            Log::Error(fmt::format("VerifyVersion: \"{}\" or \"{}\" has a part that is not a number; not newer",
                                   localVer, serverVer));
            return false;
        }
        // The first part that differs decides, compared as numbers: from 1.9.0 to 1.10.0 the
        // second step sees 10 > 9 and returns true. Parts after it are not parsed, so 1.0.0
        // against 2.x.0 is also true; VerifyServerVersion therefore runs HasNonNumericPart on the
        // server's versions first.
        if (s < l) return false;
        if (s > l) return true;
    }
    // All three parts are equal, which does not count as newer.
    return false;
}

// Looks at every part but not at their number: "1.2" passes here, while VerifyVersion turns it
// down for not having three parts. An empty string has one empty part and so returns true.
bool UpdateDownload::HasNonNumericPart(const std::string& ver) {
    for (std::string_view part : SplitDots(ver)) {
        std::int32_t v = 0;
        if (!ParsePart(part, v)) return true;
    }
    return false;
}

// The total picks the unit for both numbers, so they stay comparable: 524288 of 3145728 reads
// "0.50MB/3.00MB". One byte below the limit, a total of 1048575 still reads "1024.00KB".
std::string UpdateDownload::FormatDownloadSize(std::int64_t downloadSize, std::int64_t downloadMaxSize) {
    float size = static_cast<float>(downloadSize);
    float max = static_cast<float>(downloadMaxSize);
    if (downloadMaxSize >= 1048576) return fmt::format("{:.2f}MB/{:.2f}MB", size * kPerMiB, max * kPerMiB);
    return fmt::format("{:.2f}KB/{:.2f}KB", size * kPerKiB, max * kPerKiB);
}

std::string UpdateDownload::FormatTotalSize(std::int64_t bytes) {
    float v = static_cast<float>(bytes);
    if (bytes >= 1048576) return fmt::format("{:.2f}MB", v * kPerMiB);
    return fmt::format("{:.2f}KB", v * kPerKiB);
}

std::string UpdateDownload::PlatformFolder() {
    if (engine::Platform::IsAndroid()) return "android";
    if (engine::Platform::IsIos()) return "ios";
    return "pc";
}

// A reference whose object is gone or was not wired is skipped, so the flow runs on without that
// label.
void UpdateDownload::_SetText(const engine::ObjectRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

// Rounds the percentage up, unlike SetDownloadProgress: 0.001 already shows 1%.
void UpdateDownload::SetProgress(float v) {
    if (engine::Slider* s = slider.Get()) s->SetValue(v);
    _SetText(percent, fmt::format("{}%", static_cast<int>(std::ceil(v * 100.0f))));
}

void UpdateDownload::SetDownloadProgress(std::int64_t downloadSize, std::int64_t downloadMaxSize) {
    _SetText(downloadString, FormatDownloadSize(downloadSize, downloadMaxSize));
    // A total of zero gives 0 instead of a division by zero.
    float ratio = downloadMaxSize > 0 ? static_cast<float>(downloadSize) / static_cast<float>(downloadMaxSize) : 0.0f;
    float shown = ratio;
    if (engine::Slider* s = slider.Get()) {
        s->SetValue(ratio);
        shown = s->GetValue();  // after the slider's own clamping
    }
    // Rounded down, so 999 of 1000 bytes shows 99% and not 100%.
    _SetText(percent, fmt::format("{}%", static_cast<int>(std::floor(shown * 100.0f))));
}

void UpdateDownload::Start() {
    // _Text and Finish use _ui without a null check, so the flow must not start without it.
    if (!_ui) {
        Log::Error("UpdateDownload: the screen has no launcher UI set; the update does not run");
        return;
    }
    HttpDownload::Init();
    StartTask(CheckInstall());
}

// The path is taken by value because the task can outlive the caller's expression, but `out` is a
// reference: the caller must keep it alive until the task ends, as the awaiting tasks here do with
// their locals. A failure leaves it empty, and the caller does the logging.
FrameTask UpdateDownload::_ReadAll(std::string path, std::optional<Bytes>& out) {
    out.reset();
    if (path.find("://") == std::string::npos) {
        out = engine::Files::ReadAllBytes(path);
        co_return;
    }
    auto request = engine::WebRequest::Get(path);
    co_await request->SendWebRequest();
    if (request->IsNetworkError() || request->IsHttpError()) co_return;
    out = request->GetDownloadHandler()->Data();
}

FrameTask UpdateDownload::CheckUpdate() {
    _SetText(loadString, _Text(UpdateUi::Text::CheckApp));
    SetProgress(0);

    const std::string path = ResMgr::GetFilePath(UpdateFilename);
    std::optional<Bytes> text;
    co_await _ReadAll(path, text);
    // Stands as the reason when the read failed and Parse did not run.
    std::string error = "it cannot be read";
    std::optional<UpdateInfo> parsed;
    if (text) parsed = UpdateInfo::Parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), error);
    if (!parsed) {
        Log::Error(fmt::format("The local manifest {} is not usable ({}); the game starts on the data at hand", path, error));
        Finish();
        co_return;
    }
    const UpdateInfo local = *parsed;

    const bool testMode = engine::Prefs::HasKey("TestUpdate");
    std::string base;
    if (testMode) {
        // Removed as soon as it is seen, so one request for the test address covers one run and
        // the next start uses updateUrl again.
        engine::Prefs::DeleteKey("TestUpdate");
        base = local.testUpdateUrl;
        Log::Info("test update url : " + base);
    } else {
        base = local.updateUrl;
        Log::Info("update url : " + base);
    }
    std::optional<Bytes> bytes, signature;
    co_await _Fetch(base + "/" + UpdateFilename, bytes);
    if (!bytes) {
        // No answer: the second base, in test mode as well.
        StartTask(CheckUpdateUrl2(local.resVer, local.updateUrl2));
        co_return;
    }
    // Fetched from the same base as the manifest it belongs to. A missing signature is not handled
    // here; it goes on as nullopt for CheckManifest to judge.
    if (_verifier) co_await _Fetch(base + "/" + UpdateFilename + ".sig", signature);
    VerifyServerVersion(local.resVer, base, *bytes, signature);
}

// Both strings are copies because CheckUpdate starts this task and then ends, taking its own
// `local` with it.
FrameTask UpdateDownload::CheckUpdateUrl2(std::string resVer, std::string updateUrl) {
    Log::Info("update url : " + updateUrl);
    std::optional<Bytes> bytes, signature;
    co_await _Fetch(updateUrl + "/" + UpdateFilename, bytes);
    // There is no further base to try, so the game starts on the data at hand.
    if (!bytes) {
        Finish();
        co_return;
    }
    if (_verifier) co_await _Fetch(updateUrl + "/" + UpdateFilename + ".sig", signature);
    VerifyServerVersion(resVer, updateUrl, *bytes, signature);
}

FrameTask UpdateDownload::_Fetch(std::string url, std::optional<Bytes>& out) {
    // Cleared first, so a fetch without an answer cannot leave an earlier result behind.
    out.reset();
    // A named callback: GCC 12 destroys a lambda temporary inside co_await twice.
    auto onDone = [&out](std::optional<Bytes> bytes) { out = std::move(bytes); };
    co_await HttpDownload::_Download(std::move(url), std::move(onDone));
}

// Leaves _verifier null only when no signature is required. A key that cannot be read or used
// still gives an object, so the `if (_verifier)` branches stay active and the update does not slip
// into the unsigned path.
FrameTask UpdateDownload::_LoadVerifier() {
    _verifier.reset();
    if (!UpdateVerifier::Required()) {
        Log::Warning(fmt::format("Updates are not signed (the build setting {} is not set): whatever the update server "
                                 "answers is installed",
                                 UpdateVerifier::PublicKeySetting));
        co_return;
    }
    std::string source = "the PEM text of the setting";
    std::optional<UpdateVerifier> verifier;
    if (std::optional<std::string> file = UpdateVerifier::KeyFile()) {
        source = "the package file " + *file;
        // The name comes from a build setting and is checked before it becomes a package path.
        if (!engine::Files::SafeRelativePath(*file)) {
            verifier = UpdateVerifier::Unusable(fmt::format(
                "the update public key \"{}\" is neither PEM text nor a file of the package", *file));
        } else {
            std::optional<Bytes> text;
            co_await _ReadAll(engine::Paths::PackageFile(*file), text);
            if (!text)
                verifier = UpdateVerifier::Unusable(fmt::format("the update public key ({}) cannot be read", source));
            else
                verifier = UpdateVerifier::FromPem(
                    std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), source);
        }
    } else {
        verifier = UpdateVerifier::FromPem(engine::Settings::GetString(UpdateVerifier::PublicKeySetting), source);
    }
    // Each branch above has filled `verifier` by now, so the dereference holds.
    _verifier = std::make_shared<const UpdateVerifier>(std::move(*verifier));
    if (_verifier->HasKey())
        Log::Info(fmt::format("Updates are verified with the update public key ({})", source));
    else
        Log::Error(_verifier->KeyError() + "; no update is installed until it can");
}

void UpdateDownload::VerifyServerVersion(const std::string& resVer, const std::string& updateUrl, const Bytes& buf,
                                         const std::optional<Bytes>& signature) {
    const std::string url = updateUrl + "/" + UpdateFilename;
    if (_verifier) {
        // The check runs on the bytes exactly as received and before parsing, so no field of a
        // refused manifest is used. An empty reason means accepted.
        const std::string reason = _verifier->CheckManifest(buf, signature);
        if (!reason.empty()) {
            Log::Error(fmt::format("The server manifest {} is refused: {}; nothing is installed and the game starts on "
                                   "the data at hand",
                                   url, reason));
            Finish();
            return;
        }
        Log::Info(fmt::format("The server manifest {} is signed by the update key", url));
    }
    std::string error;
    auto server = UpdateInfo::Parse(std::string_view(reinterpret_cast<const char*>(buf.data()), buf.size()), error);
    if (!server) {
        Log::Error(fmt::format("The server manifest from {} is not usable ({}); the game starts on the data at hand",
                               updateUrl, error));
        Finish();
        return;
    }
    Log::Info(fmt::format("Local App Ver:{0}\tServer App Ver:{1}", ResMgr::appVer(), server->appVer));
    SetProgress(1);
    if (HasNonNumericPart(server->appVer) || HasNonNumericPart(server->resVer)) {
        Log::Error(fmt::format("The server manifest from {} has a version part that is not a number (appVer \"{}\", "
                               "resVer \"{}\"); the game starts on the data at hand",
                               updateUrl, server->appVer, server->resVer));
        Finish();
        return;
    }
    // The app version goes first: while a newer app is required, no resource update starts. This
    // way out does not call Finish, so the screen stays up behind the dialog until its callback
    // quits.
    if (VerifyVersion(ResMgr::appVer(), server->appVer)) {
        _ui->AppOutdated(_Text(UpdateUi::Text::NeedUpdateApp), [] { _Quit(); });
        return;
    }
    // The update continues from the base that answered, which may be the second one.
    // CheckResUpdate takes its arguments by value, since `server` dies when this function returns.
    if (VerifyVersion(resVer, server->resVer)) {
        _SetText(loadString, _Text(UpdateUi::Text::CheckRes));
        SetProgress(0);
        StartTask(CheckResUpdate(updateUrl, *server));
        return;
    }
    // The arguments are swapped to ask whether the installed set is the newer one: installed 1.0.5
    // against an offered 1.0.3 is true. It only adds the log entry; equal and older versions both
    // go on to Finish.
    if (_verifier && VerifyVersion(server->resVer, resVer)) {
        // A signed but older manifest: an old release replayed to hold the device back.
        Log::Error(fmt::format("The server manifest {} offers resource version {}, older than the installed {}: a "
                               "rollback is refused; the game starts on the data at hand",
                               url, server->resVer, resVer));
    }
    Finish();
}

// Static, and called from a lambda without captures, so the dialog's callback does not depend on
// this component still existing.
void UpdateDownload::_Quit() {
    Log::Info("UpdateDownload: quitting the app");
    if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void UpdateDownload::Finish() {
    if (_finished) return;
    // Set before onFinish runs, so a callback that leads back here returns at once and the
    // hand-over happens a single time.
    _finished = true;
    if (onFinish) {
        // A presenter's exception is logged and dropped; otherwise it would skip the hand-over and
        // the game would not start.
        try {
            onFinish(*this);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    std::shared_ptr<UpdateUi> ui = _ui;  // the component goes with its object
    // From here on only the local `ui` is used, no member, because the component may be gone
    // before HandOver runs.
    engine::Destroy(GetGameObject());
    ui->HandOver();
}

}  // namespace host
