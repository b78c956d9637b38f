// UpdateDownload: the install from the package, the file-list comparison, the resource
// update (download and install) and the directory copies.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "boot/DialogBox.h"
#include "boot/Strings.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "res/ResMgr.h"
#include "update/HttpDownload.h"
#include "update/UpdateDownload.h"

namespace host {

using engine::Files;
using engine::FrameTask;
using engine::Log;
using engine::Paths;

namespace {

const char* kFileList = "filelist.bytes";
const char* kIcon = "Icon.png";
// The install journal: the new file list and manifest, waiting for the bundles to be in place.
const char* kPending = ".pending";

std::string PendingList() { return Paths::WritableFile(kFileList) + kPending; }
std::string PendingManifest() { return Paths::WritableFile(UpdateDownload::UpdateFilename) + kPending; }

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Puts a downloaded file in place under dest: a hard link renamed over the destination, so
// nothing is copied and a kill leaves either the old or the new file; a plain atomic copy
// where links are not possible (another file system). The downloader never rewrites a data
// file in place (a restart makes a new file), so the link cannot change afterwards.
bool InstallFile(const std::string& from, const std::string& to) {
    const std::string tmp = to + ".installing";
    ::unlink(tmp.c_str());
    if (::link(from.c_str(), tmp.c_str()) == 0) {
        if (::rename(tmp.c_str(), to.c_str()) == 0) return true;
        ::unlink(tmp.c_str());
    }
    return Files::Copy(from, to);
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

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
    needUpdateLocalFileList = !needDownFiles.empty();
}

FrameTask UpdateDownload::_CopyFromPackage(std::vector<FileVerInfo> entries) {
    const std::string packDir = Paths::PackageFile("AssetBundle");
    const std::string localDir = Paths::WritableFile("AssetBundle");
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = entries[i].filename;
        if (!Files::SafeRelativePath(name)) {
            Log::Error(fmt::format("The packaged file list names \"{}\", which is not a safe relative path; skipped", name));
        } else {
            std::optional<Bytes> bytes;
            co_await _ReadAll(Files::Combine(packDir, name), bytes);
            if (!bytes)
                Log::Error(fmt::format("The packaged bundle {} cannot be read; skipped", name));
            else if (!Files::WriteAllBytesAtomic(Files::Combine(localDir, name), *bytes))
                Log::Error(fmt::format("Installing the packaged bundle {} failed: {}", name, Files::LastError()));
        }
        SetProgress(static_cast<float>(i + 1) / static_cast<float>(count));
        co_await engine::WaitForFixedUpdate{};
    }
}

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

FrameTask UpdateDownload::CheckInstall() {
    _CompleteJournaledInstall(true);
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
    ResMgr::_resVer = pack->resVer;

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

    if (!local) {
        // First install: every packaged bundle.
        Files::CreateDirectories(Paths::WritableFile("AssetBundle"));
        _SetText(loadString, Strings::Current().decompressres);
        SetProgress(0);
        co_await _CopyFromPackage(packMap.Entries());
        if (!Files::WriteAllBytesAtomic(localManifest, *packText))
            Log::Error(fmt::format("Writing {} failed: {}", localManifest, Files::LastError()));
        if (!Files::WriteAllBytesAtomic(Paths::WritableFile(kFileList), *packList))
            Log::Error(fmt::format("Writing the local file list failed: {}", Files::LastError()));
        co_await _CopyIcon();
        co_await CheckUpdate();
        co_return;
    }

    // Package refresh: the package is as new as the writable directory, or newer.
    FileVerInfo::Map localMap;
    const std::string localList = Paths::WritableFile(kFileList);
    if (auto bytes = Files::ReadAllBytes(localList))
        localMap = FileVerInfo::Read(std::span<const std::uint8_t>(*bytes));
    else
        Log::Warning("The local file list is missing; every packaged bundle counts as new");
    CompareVersion(localMap, packMap);
    if (!needDownFiles.empty()) {
        _SetText(loadString, Strings::Current().decompressres);
        SetProgress(0);
        co_await _CopyFromPackage(needDownFiles);
    }
    if (!Files::WriteAllBytesAtomic(localManifest, *packText))
        Log::Error(fmt::format("Writing {} failed: {}", localManifest, Files::LastError()));
    if (!needDownFiles.empty() && !Files::WriteAllBytesAtomic(localList, *packList))
        Log::Error(fmt::format("Writing the local file list failed: {}", Files::LastError()));
    co_await _CopyIcon();
    co_await CheckUpdate();
}

FrameTask UpdateDownload::CheckResUpdate(std::string updateUrl, UpdateInfo serverUpdateInfo) {
    const std::string localListPath = ResMgr::GetFilePath(kFileList);
    std::optional<Bytes> localBytes;
    co_await _ReadAll(localListPath, localBytes);
    FileVerInfo::Map localMap;
    if (localBytes)
        localMap = FileVerInfo::Read(std::span<const std::uint8_t>(*localBytes));
    else
        Log::Warning(fmt::format("The local file list {} cannot be read; every server file counts as new", localListPath));

    const std::string resDir = fmt::format("{0}/{1}/", updateUrl, serverUpdateInfo.resVer) + PlatformFolder();
    HttpDownload::downloadUrl = resDir + "/AssetBundle";

    engine::ObjectRef<UpdateDownload> self(this);
    auto server = std::make_shared<const UpdateInfo>(std::move(serverUpdateInfo));
    const std::string listUrl = resDir + "/" + kFileList;
    // A named callback: GCC 12 destroys a lambda temporary inside co_await twice.
    auto onDone = [self, server, localMap, listUrl](std::optional<Bytes> bytes) {
        UpdateDownload* me = self.Get();
        if (!me) return;
        if (!bytes) {
            me->Finish();
            return;
        }
        std::string damage;
        FileVerInfo::Map serverMap = FileVerInfo::Parse(std::span<const std::uint8_t>(*bytes), damage);
        if (!damage.empty()) {
            Log::Exception(fmt::format("The server file list {} is damaged ({}); the game starts on the data at hand",
                                       listUrl, damage));
            me->Finish();
            return;
        }
        std::int64_t total = 0;
        for (const FileVerInfo& e : serverMap) {
            total += std::max(e.size, 0);
            if (Files::SafeRelativePath(e.filename) && e.size >= 0) continue;
            Log::Error(fmt::format("The server file list {} names \"{}\" (size {}), which is not a safe relative path "
                                   "or size; nothing is installed and the game starts on the data at hand",
                                   listUrl, e.filename, e.size));
            me->Finish();
            return;
        }
        // The sizes are added up in 32 bits for the progress display.
        if (total > std::numeric_limits<std::int32_t>::max()) {
            Log::Error(fmt::format("The server file list {} claims {} bytes in all, more than a resource update can "
                                   "hold; nothing is installed and the game starts on the data at hand",
                                   listUrl, total));
            me->Finish();
            return;
        }
        me->CompareVersion(localMap, serverMap);
        auto buf = std::make_shared<const Bytes>(std::move(*bytes));
        if (me->needDownFiles.empty()) {
            me->InstallToLocal(*buf, *server);
            return;
        }
        me->_SetText(me->loadString, Strings::Current().downloadres);
        me->SetDownloadProgress(me->downloadCurrSize, me->downloadMaxSize);
        if (engine::Reachability::Get() == engine::NetworkReachability::ReachableViaLocalAreaNetwork) {
            me->DownloadRes(buf, server);
            return;
        }
        std::string content = ReplaceAll(Strings::Current().needupdateres, "{0}", FormatTotalSize(me->downloadMaxSize));
        auto answer = [self, buf, server](bool confirm) {
            UpdateDownload* screen = self.Get();
            if (!screen) return;
            if (confirm)
                screen->DownloadRes(buf, server);
            else
                _Quit();
        };
        if (prompts.confirmDownload)
            prompts.confirmDownload(content, answer);
        else
            DialogBox::Show(content, DialogBox::Callback2(answer));
    };
    co_await HttpDownload::_Download(listUrl, std::move(onDone));
}

void UpdateDownload::DownloadRes(BufPtr serverFileListBuf, InfoPtr serverUpdateInfo) {
    if (needDownFiles.empty()) {
        InstallToLocal(*serverFileListBuf, *serverUpdateInfo);
        return;
    }
    FileVerInfo entry = needDownFiles.front();
    needDownFiles.erase(needDownFiles.begin());
    SetDownloadProgress(downloadCurrSize, downloadMaxSize);
    engine::ObjectRef<UpdateDownload> self(this);
    const int size = entry.size;
    HttpDownload::Download(
        entry.filename, entry.hash, entry.size,
        [self, size, serverFileListBuf, serverUpdateInfo](std::optional<Bytes>) {
            UpdateDownload* me = self.Get();
            if (!me) return;
            me->downloadCurrSize += size;
            me->SetDownloadProgress(me->downloadCurrSize, me->downloadMaxSize);
            me->DownloadRes(serverFileListBuf, serverUpdateInfo);
        },
        [self](int present) {
            if (UpdateDownload* me = self.Get()) me->SetDownloadProgress(present + me->downloadCurrSize, me->downloadMaxSize);
        });
}

void UpdateDownload::InstallToLocal(const Bytes& serverFileListBuf, const UpdateInfo& serverUpdateInfo) {
    // The journal first: from here on a kill leaves an install the next start completes.
    if (needUpdateLocalFileList && !Files::WriteAllBytesAtomic(PendingList(), serverFileListBuf)) {
        Log::Error(fmt::format("Writing the local file list failed: {}", Files::LastError()));
        Finish();
        return;
    }
    if (!Files::WriteAllTextAtomic(PendingManifest(), serverUpdateInfo.ToJson())) {
        Log::Error(fmt::format("Writing the local manifest failed: {}", Files::LastError()));
        Files::Delete(PendingList());
        Finish();
        return;
    }
    if (!_CompleteJournaledInstall(false)) {
        Log::Error("Installing the downloaded bundles failed; the game starts on the data at hand");
        Finish();
        return;
    }
    Finish();
}

bool UpdateDownload::_CompleteJournaledInstall(bool interrupted) {
    const std::string manifest = PendingManifest();
    const std::string list = PendingList();
    if (!Files::Exists(manifest)) {
        // A journal never finished: the install had not begun, nothing was put in place.
        if (Files::Exists(list) && !Files::Delete(list))
            Log::Warning(fmt::format("Removing {} failed: {}", list, Files::LastError()));
        return true;
    }
    if (interrupted) Log::Warning("An interrupted install of downloaded bundles is completed first");
    const std::string bundleDir = Paths::persistentDataPath() + "/AssetBundle";
    if (!CopyDirectory(HttpDownload::downloadDir, bundleDir)) {
        Log::Error(fmt::format("Completing the install into {} failed; it is tried again at the next start", bundleDir));
        return false;
    }
    if (Files::Exists(list) && !Files::Move(list, Paths::WritableFile(kFileList))) {
        Log::Error(fmt::format("Writing the local file list failed: {}", Files::LastError()));
        return false;
    }
    if (!Files::Move(manifest, Paths::WritableFile(UpdateFilename))) {
        Log::Error(fmt::format("Writing the local manifest failed: {}", Files::LastError()));
        return false;
    }
    if (Files::DirectoryExists(HttpDownload::downloadDir) && !Files::DeleteDirectory(HttpDownload::downloadDir))
        Log::Warning(fmt::format("Removing {} failed: {}", HttpDownload::downloadDir, Files::LastError()));
    return true;
}

bool UpdateDownload::CopyDirectory(const std::string& sourceDirectory, const std::string& destDirectory) {
    if (!Files::DirectoryExists(sourceDirectory)) return true;
    if (!Files::DirectoryExists(destDirectory) && !Files::CreateDirectories(destDirectory)) {
        Log::Error(fmt::format("Creating {} failed: {}", destDirectory, Files::LastError()));
        return false;
    }
    bool ok = CopyFile(sourceDirectory, destDirectory);
    for (const std::string& sub : Files::ListDirectories(sourceDirectory))
        ok = CopyDirectory(sub, destDirectory + "/" + Files::GetFileName(sub)) && ok;
    return ok;
}

bool UpdateDownload::CopyFile(const std::string& sourceDirectory, const std::string& destDirectory) {
    bool ok = true;
    for (const std::string& file : Files::ListFiles(sourceDirectory)) {
        if (Files::GetExtension(file).find(".dc") != std::string::npos) continue;
        const std::string dest = destDirectory + "/" + Files::GetFileName(file);
        if (!InstallFile(file, dest)) {
            Log::Error(fmt::format("Copying {} to {} failed: {}", file, dest, Files::LastError()));
            ok = false;
        }
    }
    return ok;
}

}  // namespace host
