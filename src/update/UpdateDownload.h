#pragma once
// UpdateDownload: the update screen's component, the hot-update controller. From its first
// frame it installs the packaged bundles when the writable directory lacks them or the
// package is newer, checks the server manifest (update base URL, then the second one), and
// ends in one of three ways: a newer app is required (dialog, then quit), a newer resource
// set is downloaded (verified, resumable, one file after another) and installed, or nothing
// is newer. Every way that does not quit ends in Finish, which destroys the screen and hands
// over (UpdateUi::HandOver) to the resource manager and the scripts. Texts and questions reach
// the user through the UpdateUi the launcher sets.
//
// Robustness rules of this implementation:
// - Every file-list name is checked before it becomes a path (HttpDownload::IsDownloadableName:
//   a safe relative path that cannot be taken for a download marker). A bad name in the
//   packaged list is logged and skipped; a bad name or size, or any damage, in the server list
//   installs nothing and the game starts on the data at hand.
// - A server manifest that is not JSON, or whose appVer or resVer has a part that is not a
//   number, is logged and the game starts on the data at hand. A missing answer in test mode
//   falls back to the second base, as in normal mode.
// - A missing local file list during a package refresh reads as empty; a missing "Icon.png"
//   is logged and skipped; nested names work for every copy.
// - Only verified bytes are installed, and an install is one transaction (ResourceInstall):
//   the packaged bundles are first copied into the staging directory (one per fixed step, as
//   the screen shows), the downloaded ones are verified there; then the bundles, the local
//   file list and the local manifest change together. Leftovers of an earlier update are never
//   installed for being there: only the entries this run copied or downloaded. A failed
//   install (a bundle that cannot be written, a full disk) puts the old copies back and keeps
//   the old file list and manifest, so the next comparison asks for those bundles again; the
//   game then starts on that old set. A first install that fails starts on the package
//   itself when nothing of it reached the writable directory; an install whose old set
//   cannot be put back asks the repair question (UpdateUi::Repair): its confirmation removes
//   the local manifest, so the next start installs everything from the package again.
//   A start first completes or undoes an install a killed run left behind.
// - Byte counts are 64-bit; a failed download waits before it is tried again, and the step
//   text shows the wait (UpdateUi::Text::RetryRes).
// - Signed updates (UpdateVerifier): with the build setting "updatePublicKey", the server
//   manifest is taken only with its signature ("update.json.sig"), the server file list only
//   with its digest table and signature ("filelist.sha256", "filelist.bytes.sig"), and each
//   bundle only with the SHA-256 the table gives. Anything missing, malformed or not signed
//   by that key is a damaged answer: an error naming the file and the reason, nothing
//   installed, the game starts on the data at hand. So is a signed manifest whose resource
//   version is older than the installed one (a rollback). Without the setting the update
//   runs unsigned, as it always did, and says so once per run at warning level.
//
// Ownership: the screen's scene object owns the component and its frame tasks; download
// callbacks hold it by handle and do nothing once it is gone.
// Threading: main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/core/ObjectRef.h"
#include "update/FileVerInfo.h"
#include "update/UpdateInfo.h"
#include "update/UpdateUi.h"
#include "update/UpdateVerifier.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace host {

class UpdateDownload : public engine::Component {
public:
    using UpdateInfo = host::UpdateInfo;
    using Bytes = std::vector<std::uint8_t>;

    static inline const std::string UpdateFilename = "update.json";

    // Wired in the "UpdateDownload" template.
    engine::ObjectRef<engine::Slider> slider;
    engine::ObjectRef<engine::Text> loadString;
    engine::ObjectRef<engine::Text> percent;
    engine::ObjectRef<engine::Text> downloadString;

    // Set by the launcher: the package carries newer resources than the writable directory.
    static inline bool NeedInstall = false;

    // True when serverVer ("a.b.c", decimal parts compared numerically from the left) is
    // strictly newer than localVer. Not three parts: false. A part that is not a number
    // (or does not fit 32 bits): false, with an error in the log.
    static bool VerifyVersion(const std::string& localVer, const std::string& serverVer);
    // True when some dot-separated part of ver is not a decimal number.
    static bool HasNonNumericPart(const std::string& ver);
    // "{0:F2}MB/{1:F2}MB" when total >= 1048576, else "{0:F2}KB/{1:F2}KB".
    static std::string FormatDownloadSize(std::int64_t downloadSize, std::int64_t downloadMaxSize);
    // The total alone, by the same unit rule ("3.00MB").
    static std::string FormatTotalSize(std::int64_t bytes);
    // "android", "ios" or "pc" for the running platform.
    static std::string PlatformFolder();

    // The launcher side: texts, questions and the hand-over. Set before the screen's first
    // frame; a screen without one logs an error and does nothing.
    void SetUi(std::shared_ptr<UpdateUi> ui) { _ui = std::move(ui); }
    const std::shared_ptr<UpdateUi>& Ui() const { return _ui; }
    // Called by Finish just before the screen goes: a presenter's last look at what it shows
    // (the final progress is often set in the same step as Finish).
    static inline std::function<void(UpdateDownload&)> onFinish;

    // Read-only views for presenters.
    const std::vector<FileVerInfo>& NeedDownFiles() const { return needDownFiles; }
    std::int64_t DownloadCurrSize() const { return downloadCurrSize; }
    std::int64_t DownloadMaxSize() const { return downloadMaxSize; }
    bool IsFinished() const { return _finished; }

    const char* TypeName() const override { return "UpdateDownload"; }

protected:
    void Start() override;

private:
    friend struct UpdateDownloadTestPeer;
    using InfoPtr = std::shared_ptr<const UpdateInfo>;
    using BufPtr = std::shared_ptr<const Bytes>;

    // Progress display.
    void SetProgress(float v);
    void SetDownloadProgress(std::int64_t downloadSize, std::int64_t downloadMaxSize);
    void _SetText(const engine::ObjectRef<engine::Text>& text, const std::string& value);
    std::string _Text(UpdateUi::Text which) const { return _ui->GetText(which); }

    // Server check.
    engine::FrameTask CheckUpdate();
    engine::FrameTask CheckUpdateUrl2(std::string resVer, std::string updateUrl);
    // `signature`: the bytes of "update.json.sig" (fetched only with verification on).
    void VerifyServerVersion(const std::string& resVer, const std::string& updateUrl, const Bytes& buf,
                             const std::optional<Bytes>& signature = std::nullopt);
    // The verifier the build settings ask for; none (a warning) when updates are not signed.
    engine::FrameTask _LoadVerifier();
    // A whole-file fetch of the server, awaited; nullopt without an answer.
    static engine::FrameTask _Fetch(std::string url, std::optional<Bytes>& out);
    // What the server file list's answer leads to (CheckResUpdate's second half).
    void _OnServerList(const std::string& listUrl, const FileVerInfo::Map& localMap, std::optional<Bytes> bytes,
                       const std::optional<Bytes>& digestTable, const std::optional<Bytes>& signature,
                       InfoPtr server);

    // File lists.
    void CompareVersion(const FileVerInfo::Map& localFileList, const FileVerInfo::Map& serverFileList);

    // Install and update flow.
    engine::FrameTask CheckInstall();
    // Copies packaged bundles into the staging directory, one per fixed step; `staged` gets
    // each with the digest of its bytes. False (logged) when one could not be read or written.
    engine::FrameTask _StageFromPackage(std::vector<FileVerInfo> entries, FileVerInfo::Map& staged, bool& ok);
    engine::FrameTask _CopyIcon();
    engine::FrameTask CheckResUpdate(std::string updateUrl, UpdateInfo serverUpdateInfo);
    void DownloadRes(BufPtr serverFileListBuf, InfoPtr serverUpdateInfo);
    void InstallToLocal(const Bytes& serverFileListBuf, const UpdateInfo& serverUpdateInfo);
    // Installs staged bundles with their new record; false when the old set is back instead.
    // A set that could not be put back shows the repair dialog (`broken` true).
    bool _Install(const FileVerInfo::Map& staged, std::optional<std::span<const std::uint8_t>> fileList,
                  std::string_view manifest, bool& broken);
    void _ShowRepair();
    // The download text again, in place of a retry's wait.
    void _EndRetryText();
    void Finish();
    static void _Quit();

    // Reads a file of the data roots: a path with "://" through a web request, others from
    // disk. Nullopt (nothing logged) when it cannot be read.
    static engine::FrameTask _ReadAll(std::string path, std::optional<Bytes>& out);

    std::vector<FileVerInfo> needDownFiles;
    bool needUpdateLocalFileList = false;
    std::int64_t downloadCurrSize = 0;
    std::int64_t downloadMaxSize = 0;
    bool _finished = false;
    FileVerInfo::Map _downloaded;  // verified in the staging directory during this run
    bool _retrying = false;        // the step text shows a retry's wait
    std::shared_ptr<const UpdateVerifier> _verifier;  // null: updates are not signed
    FileVerInfo::Map _digests;     // the verified server list's SHA-256 digests
    std::shared_ptr<UpdateUi> _ui;
};

}  // namespace host
