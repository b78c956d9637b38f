// UpdateDownload: the install from the package, the file-list comparison, the resource
// update (download and install) and the directory copies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/net/Reachability.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "res/ResMgr.h"
#include "engine/platform/Md5.h"
#include "update/HttpDownload.h"
#include "update/ResourceInstall.h"
#include "update/UpdateDownload.h"
#include "update/UpdateSigning.h"

namespace host {

using engine::Files;
using engine::FrameTask;
using engine::Log;
using engine::Paths;

namespace {

const char* kFileList = "filelist.bytes";
const char* kIcon = "Icon.png";
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// `what` must not be empty: find would match at each position and the loop would not end.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    // The search resumes behind the inserted text, so a replacement that itself contains `what` is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// Collects the server entries that are absent locally or differ in hash, and adds up their sizes.
// With a unchanged, b changed (300 bytes) and c new (200 bytes), needDownFiles holds b and c and
// downloadMaxSize is 500. A different size alone does not count, and a file named just in the
// local list is ignored. CheckInstall calls it too, with the packaged list in the server's place.
void UpdateDownload::CompareVersion(const FileVerInfo::Map& localFileList, const FileVerInfo::Map& serverFileList) {
    downloadCurrSize = 0;
    downloadMaxSize = 0;
    needDownFiles.clear();
    for (const FileVerInfo& server : serverFileList) {
        const FileVerInfo* local = localFileList.Find(server.filename);
        if (local && local->hash == server.hash) continue;
        downloadMaxSize += server.size;
        needDownFiles.push_back(server);
    }
    // Kept as a flag because DownloadRes empties needDownFiles before InstallToLocal asks whether
    // the list must be written.
    needUpdateLocalFileList = !needDownFiles.empty();
}

// Copies the given bundles from the package to their staged paths, one per fixed update. `entries`
// is taken by value because the coroutine outlives the call expression; `staged` and `ok` are
// references, which the caller keeps alive by awaiting. When ok comes back false, `staged` may
// hold just a part of the bundles and must not be installed.
FrameTask UpdateDownload::_StageFromPackage(std::vector<FileVerInfo> entries, FileVerInfo::Map& staged, bool& ok) {
    ok = true;
    const std::string packDir = Paths::PackageFile("AssetBundle");
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = entries[i].filename;
        if (!HttpDownload::IsDownloadableName(name)) {
            Log::Error(fmt::format("The packaged file list names \"{}\", which is not a safe relative path; skipped", name));
        } else {
            std::optional<Bytes> bytes;
            co_await _ReadAll(Files::Combine(packDir, name), bytes);
            if (!bytes) {
                Log::Error(fmt::format("The packaged bundle {} cannot be read; nothing is installed from the package", name));
                ok = false;
                co_return;
            }
            // The digest recorded in `staged` comes from the bytes read, not from the list, so the
            // entry describes what was written. A mismatch is logged and the copying goes on.
            const std::string digest = engine::Md5::Hex(std::span<const std::uint8_t>(*bytes));
            if (digest != entries[i].hash)
                Log::Warning(fmt::format("The packaged bundle {} does not have the digest its file list gives", name));
            if (!Files::WriteAllBytesAtomic(ResourceInstall::StagedPath(name), *bytes)) {
                Log::Error(fmt::format("Installing the packaged bundle {} failed: {}", name, Files::LastError()));
                ok = false;
                co_return;
            }
            // A download marker of that name would take the copy for a partial download.
            Files::Delete(HttpDownload::MarkerPath(name));
            staged.Set({name, digest, static_cast<std::int32_t>(bytes->size())});
        }
        // Skipped names count too, so the bar still ends at 1: four entries give 0.25, 0.5, 0.75
        // and 1.
        SetProgress(static_cast<float>(i + 1) / static_cast<float>(count));
        co_await engine::WaitForFixedUpdate{};
    }
}

// Runs Begin and then Apply; true means the set was committed. `broken` tells two failures apart:
// when set, the callers show the repair dialog, and when clear, the data from before may still be
// usable. A `fileList` of nullopt stands for a file list that does not change.
bool UpdateDownload::_Install(const FileVerInfo::Map& staged, std::optional<std::span<const std::uint8_t>> fileList,
                              std::string_view manifest, bool& broken) {
    broken = false;
    if (!ResourceInstall::Begin(staged, fileList, manifest)) return false;
    switch (ResourceInstall::Apply()) {
        case ResourceInstall::Outcome::Committed:
            return true;
        case ResourceInstall::Outcome::Broken:
            broken = true;
            return false;
        default:
            return false;
    }
}

void UpdateDownload::_ShowRepair() {
    Log::Error("The resources in the writable data directory are not a whole set; the repair dialog is shown");
    // The answer captures the UI pointer instead of `this`, so it does not depend on this object
    // still being alive.
    std::shared_ptr<UpdateUi> ui = _ui;
    auto answer = [ui](bool confirm) {
        if (confirm) {
            // As the login screen's repair: the next start installs everything from the package.
            const std::string manifest = Paths::WritableFile(UpdateFilename);
            if (!Files::Delete(manifest)) Log::Error(fmt::format("Removing {} failed: {}", manifest, Files::LastError()));
            ResourceInstall::Discard();
            ui->Repaired([] { _Quit(); });
            return;
        }
        _Quit();
    };
    // When Repair returns false the game quits at once instead of waiting for an answer.
    if (!ui->Repair(answer)) _Quit();
}

// Failures are only logged: the icon is no part of the staged set, so CheckInstall goes on to
// CheckUpdate without it.
FrameTask UpdateDownload::_CopyIcon() {
    std::optional<Bytes> icon;
    co_await _ReadAll(Paths::PackageFile(kIcon), icon);
    if (!icon) {
        Log::Warning("The package has no Icon.png; the icon is not copied");
        co_return;
    }
    if (!Files::WriteAllBytesAtomic(Paths::WritableFile(kIcon), *icon))
        Log::Error(fmt::format("Copying Icon.png failed: {}", Files::LastError()));
}

// Brings the writable directory up to the package's level, then goes on to CheckUpdate. A missing
// or unusable local manifest means a full install, a local version newer than the package skips
// the install, and otherwise the bundles whose hashes differ are copied. An unusable packaged
// manifest or list also leads straight to CheckUpdate. A failed install ends in Finish or the
// repair dialog, without CheckUpdate.
FrameTask UpdateDownload::CheckInstall() {
    co_await _LoadVerifier();
    // Comes before the local manifest is read, so the decisions below rest on the directory as
    // recovery left it.
    if (ResourceInstall::Recover() == ResourceInstall::Outcome::Broken) {
        _ShowRepair();
        co_return;
    }
    const std::string localManifest = Paths::WritableFile(UpdateFilename);
    const bool firstInstall = !Files::Exists(localManifest);

    std::optional<UpdateInfo> local;
    std::string error;
    if (!firstInstall) {
        auto text = Files::ReadAllText(localManifest);
        if (text) local = UpdateInfo::Parse(*text, error);
        if (!local) {
            // A damaged local manifest: the package is installed again over it.
            Log::Error(fmt::format("The local manifest {} is not usable ({}); installing from the package", localManifest,
                                   text ? error : "it cannot be read"));
        }
    }

    std::optional<Bytes> packText;
    co_await _ReadAll(Paths::PackageFile(UpdateFilename), packText);
    std::optional<UpdateInfo> pack;
    if (packText) pack = UpdateInfo::Parse(AsText(*packText), error);
    if (!pack) {
        Log::Error(fmt::format("The packaged manifest is not usable ({}); nothing is installed from the package",
                               packText ? error : "it cannot be read"));
        co_await CheckUpdate();
        co_return;
    }
    ResMgr::Inst().SetResVer(pack->resVer);

    // Equal versions fall through to the hash comparison, so a package that changes bundles under
    // the same version is still installed.
    if (local && local->resVer != pack->resVer && !VerifyVersion(local->resVer, pack->resVer)) {
        // The writable directory is newer than the package (an earlier resource update).
        co_await CheckUpdate();
        co_return;
    }

    std::optional<Bytes> packList;
    co_await _ReadAll(Paths::PackageFile(kFileList), packList);
    if (!packList) {
        Log::Error("The packaged file list cannot be read; nothing is installed from the package");
        co_await CheckUpdate();
        co_return;
    }
    FileVerInfo::Map packMap = FileVerInfo::Read(std::span<const std::uint8_t>(*packList));

    std::vector<FileVerInfo> toCopy;
    if (local) {
        // Package refresh: the package is as new as the writable directory, or newer.
        FileVerInfo::Map localMap;
        if (auto bytes = Files::ReadAllBytes(Paths::WritableFile(kFileList)))
            localMap = FileVerInfo::Read(std::span<const std::uint8_t>(*bytes));
        else
            Log::Warning("The local file list is missing; every packaged bundle counts as new");
        CompareVersion(localMap, packMap);
        toCopy = needDownFiles;
    } else {
        // First install: every packaged bundle.
        toCopy = packMap.Entries();
    }
    FileVerInfo::Map staged;
    bool ok = true;
    if (!local) Files::CreateDirectories(Paths::WritableFile("AssetBundle"));
    // A refresh with nothing to copy skips the staging but still reaches _Install with an empty
    // `staged`, which passes on the packaged manifest without a list.
    if (!local || !toCopy.empty()) {
        _SetText(loadString, _Text(UpdateUi::Text::DecompressRes));
        SetProgress(0);
        co_await _StageFromPackage(toCopy, staged, ok);
    }
    bool broken = false;
    // The list is written when bundles were copied (and always by a first install).
    std::optional<std::span<const std::uint8_t>> list;
    if (!local || !toCopy.empty()) list = std::span<const std::uint8_t>(*packList);
    if (ok) ok = _Install(staged, list, AsText(*packText), broken);
    if (!ok) {
        // After a failed first install the package's own bundles serve if none of the packaged
        // names exists in the writable AssetBundle directory; a single such file clears
        // fromPackage and leads to the repair dialog. With a usable local manifest fromPackage
        // starts false, and unless the set is broken the game goes on with the one installed
        // before.
        bool fromPackage = !local && !broken;
        for (const FileVerInfo& e : packMap)
            if (fromPackage && Files::SafeRelativePath(e.filename))
                fromPackage = !Files::Exists(Files::Combine(Paths::WritableFile("AssetBundle"), e.filename));
        if (broken || (!local && !fromPackage)) {
            _ShowRepair();
        } else {
            Log::Error(fromPackage ? "Installing from the package failed; the game starts on the package's own bundles"
                                   : "Installing from the package failed; the game starts on the set installed before");
            Finish();
        }
        co_return;
    }
    co_await _CopyIcon();
    co_await CheckUpdate();
}

// Fetches the server's file list and hands it to _OnServerList together with the local one. The
// parameters are values because they must survive the suspensions below.
FrameTask UpdateDownload::CheckResUpdate(std::string updateUrl, UpdateInfo serverUpdateInfo) {
    const std::string localListPath = ResMgr::GetFilePath(kFileList);
    std::optional<Bytes> localBytes;
    co_await _ReadAll(localListPath, localBytes);
    FileVerInfo::Map localMap;
    if (localBytes)
        localMap = FileVerInfo::Read(std::span<const std::uint8_t>(*localBytes));
    else
        Log::Warning(fmt::format("The local file list {} cannot be read; every server file counts as new", localListPath));

    // The separators are added here, so updateUrl is expected without a trailing slash. For resVer
    // 1.0.2 the result is the base, then /1.0.2/, then the platform folder.
    const std::string resDir = fmt::format("{0}/{1}/", updateUrl, serverUpdateInfo.resVer) + PlatformFolder();
    HttpDownload::SetDownloadUrl(resDir + "/AssetBundle");

    // Shared ownership lets the dialog answer and the download callbacks hold the record after
    // this coroutine has ended.
    auto server = std::make_shared<const UpdateInfo>(std::move(serverUpdateInfo));
    const std::string listUrl = resDir + "/" + kFileList;
    std::optional<Bytes> bytes, digestTable, signature;
    co_await _Fetch(listUrl, bytes);
    // The two signing files are fetched when there is a verifier to use them. A failed fetch
    // leaves nullopt, which is passed on for CheckFileList to judge.
    if (bytes && _verifier) {
        co_await _Fetch(resDir + "/" + std::string(UpdateSigning::DigestTableName), digestTable);
        co_await _Fetch(listUrl + std::string(UpdateSigning::SignatureSuffix), signature);
    }
    _OnServerList(listUrl, localMap, std::move(bytes), digestTable, signature, server);
}

// Checks the list in order: presence, signature, parse, then the name and size of each entry. A
// failed check calls Finish before needDownFiles is touched, so no download starts. A list that
// passes leads to an immediate install, a download or a question to the user.
void UpdateDownload::_OnServerList(const std::string& listUrl, const FileVerInfo::Map& localMap,
                                   std::optional<Bytes> bytes, const std::optional<Bytes>& digestTable,
                                   const std::optional<Bytes>& signature, InfoPtr server) {
    if (!bytes) {
        Finish();
        return;
    }
    // The signature is checked on the raw bytes before they are parsed. CheckFileList is also
    // given _digests, where DownloadRes later looks up each bundle.
    if (_verifier) {
        const std::string reason =
            _verifier->CheckFileList(server->resVer, PlatformFolder(), *bytes, digestTable, signature, _digests);
        if (!reason.empty()) {
            Log::Error(fmt::format("The server file list {} is refused: {}; nothing is installed and the game starts on "
                                   "the data at hand",
                                   listUrl, reason));
            Finish();
            return;
        }
        Log::Info(fmt::format("The server file list {} and its digest table are signed by the update key", listUrl));
    }
    std::string damage;
    FileVerInfo::Map serverMap = FileVerInfo::Parse(std::span<const std::uint8_t>(*bytes), damage);
    if (!damage.empty()) {
        Log::Exception(fmt::format("The server file list {} is damaged ({}); the game starts on the data at hand",
                                   listUrl, damage));
        Finish();
        return;
    }
    // One bad entry refuses the whole list, whereas _StageFromPackage just skips a bad name. A
    // negative size would also lower the total that CompareVersion adds up.
    for (const FileVerInfo& e : serverMap) {
        if (HttpDownload::IsDownloadableName(e.filename) && e.size >= 0) continue;
        Log::Error(fmt::format("The server file list {} names \"{}\" (size {}), which is not a safe relative path "
                               "(or is a download marker's name) or size; nothing is installed and the game starts "
                               "on the data at hand",
                               listUrl, e.filename, e.size));
        Finish();
        return;
    }
    CompareVersion(localMap, serverMap);
    auto buf = std::make_shared<const Bytes>(std::move(*bytes));
    // Even with no bundle to fetch, the install runs so that the server's manifest with its resVer
    // is handed to _Install.
    if (needDownFiles.empty()) {
        InstallToLocal(*buf, *server);
        return;
    }
    _SetText(loadString, _Text(UpdateUi::Text::DownloadRes));
    SetDownloadProgress(downloadCurrSize, downloadMaxSize);
    // On a local area network the download starts unasked; in other network states the user is
    // shown the total size first.
    if (engine::Reachability::Get() == engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
        DownloadRes(buf, server);
        return;
    }
    std::string content = ReplaceAll(_Text(UpdateUi::Text::NeedUpdateRes), "{0}", FormatTotalSize(downloadMaxSize));
    // The answer may come after the screen is gone; Get() then gives null and the answer does
    // nothing.
    engine::ObjectRef<UpdateDownload> self(this);
    auto answer = [self, buf, server](bool confirm) {
        UpdateDownload* screen = self.Get();
        if (!screen) return;
        if (confirm)
            screen->DownloadRes(buf, server);
        else
            _Quit();
    };
    _ui->ConfirmDownload(content, answer);
}

// Takes one bundle off needDownFiles and downloads it; the completion callback calls this method
// again, so bundles arrive one after another. The call that finds the queue empty installs them
// all. A refused bundle ends the chain in Finish, with nothing installed.
void UpdateDownload::DownloadRes(BufPtr serverFileListBuf, InfoPtr serverUpdateInfo) {
    if (needDownFiles.empty()) {
        InstallToLocal(*serverFileListBuf, *serverUpdateInfo);
        return;
    }
    // A copy, since the erase below destroys the front element.
    FileVerInfo entry = needDownFiles.front();
    needDownFiles.erase(needDownFiles.begin());
    SetDownloadProgress(downloadCurrSize, downloadMaxSize);
    // A signed update trusts a bundle through the verified table's SHA-256, never the MD5.
    std::string digest = entry.hash;
    if (_verifier) {
        const FileVerInfo* signedEntry = _digests.Find(entry.filename);
        if (!signedEntry) {
            Log::Error(fmt::format("{} has no signed digest; nothing is installed and the game starts on the data at hand",
                                   entry.filename));
            Finish();
            return;
        }
        digest = signedEntry->hash;
    }
    engine::ObjectRef<UpdateDownload> self(this);
    HttpDownload::Download(
        entry.filename, digest, entry.size,
        [self, entry, serverFileListBuf, serverUpdateInfo](std::optional<std::string> path) {
            UpdateDownload* me = self.Get();
            if (!me) return;
            if (!path) {
                Log::Error(fmt::format("The download of {} was refused; nothing is installed and the game starts on "
                                       "the data at hand",
                                       entry.filename));
                me->Finish();
                return;
            }
            // The entry keeps the file list's own hash, even when the download was checked against
            // the SHA-256 in `digest`.
            me->_downloaded.Set(entry);
            me->_EndRetryText();
            me->downloadCurrSize += entry.size;
            me->SetDownloadProgress(me->downloadCurrSize, me->downloadMaxSize);
            me->DownloadRes(serverFileListBuf, serverUpdateInfo);
        },
        [self](std::int64_t present) {
            UpdateDownload* me = self.Get();
            if (!me) return;
            me->_EndRetryText();
            // `present` counts the current bundle alone. After a finished bundle of 300 bytes, 50
            // bytes of the next one show as 350 of 500.
            me->SetDownloadProgress(present + me->downloadCurrSize, me->downloadMaxSize);
        },
        [self](double seconds, int) {
            UpdateDownload* me = self.Get();
            if (!me) return;
            me->_retrying = true;
            // Rounded up, so a wait of 2.3 seconds reads 3 and the text does not show 0 while time
            // remains.
            me->_SetText(me->loadString, ReplaceAll(me->_Text(UpdateUi::Text::RetryRes), "{0}",
                                                    std::to_string(static_cast<int>(std::ceil(seconds)))));
        });
}

// Restores the download text after a retry notice. Progress callbacks call this repeatedly, and
// the flag keeps them from setting the text each time.
void UpdateDownload::_EndRetryText() {
    if (!_retrying) return;
    _retrying = false;
    _SetText(loadString, _Text(UpdateUi::Text::DownloadRes));
}

// Installs what DownloadRes gathered, with the server's manifest written out afresh by ToJson. The
// file list goes along only if CompareVersion found a difference. A broken set leads to the repair
// dialog and no Finish; other failures start the game on the data at hand.
void UpdateDownload::InstallToLocal(const Bytes& serverFileListBuf, const UpdateInfo& serverUpdateInfo) {
    std::optional<std::span<const std::uint8_t>> list;
    if (needUpdateLocalFileList) list = std::span<const std::uint8_t>(serverFileListBuf);
    bool broken = false;
    if (!_Install(_downloaded, list, serverUpdateInfo.ToJson(), broken)) {
        if (broken) {
            _ShowRepair();
            return;
        }
        Log::Error("Installing the downloaded bundles failed; the game starts on the data at hand");
        Finish();
        return;
    }
    // What is left in the download directory belonged to this update or to older ones.
    const std::string downloadDir = HttpDownload::DownloadDir();
    // Reached after a committed install, so a failure to remove the directory is just a warning.
    if (Files::DirectoryExists(downloadDir) && !Files::DeleteDirectory(downloadDir))
        Log::Warning(fmt::format("Removing {} failed: {}", downloadDir, Files::LastError()));
    Finish();
}

}  // namespace host
