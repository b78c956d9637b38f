#include "update/ResourceInstall.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <fmt/format.h>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Md5.h"
#include "engine/platform/Paths.h"
#include "update/UpdateDownload.h"

namespace host {

using engine::Files;
using engine::Log;
using engine::Paths;

namespace {

const char* kFileList = "filelist.bytes";

std::string BundleDir() { return Paths::WritableFile("AssetBundle"); }
std::string SetPath() { return Paths::WritableFile("install.pending"); }
std::string ListPath() { return Paths::WritableFile(kFileList) + ".pending"; }
std::string ManifestPath() { return Paths::WritableFile(UpdateDownload::UpdateFilename) + ".pending"; }
std::string OldDir() { return Paths::WritableFile("AssetBundle.old"); }
std::string OldListPath() { return Paths::WritableFile(kFileList) + ".old"; }
// Where a bundle's new link is made before it is renamed over the bundle: outside the bundle
// directory, so no file-list name can meet it, and on the same file system.
std::string LinkPath() { return Paths::WritableFile("AssetBundle.installing"); }

bool Failed(const std::string& what) {
    Log::Error(fmt::format("Installing the new resources: {}: {}", what, Files::LastError()));
    return false;
}

// A second name for a file: a hard link, or a copy where the file system has none.
bool LinkOrCopy(const std::string& from, const std::string& to) {
    if (Files::Link(from, to)) return true;
    const int e = errno;
    if (e != EXDEV && e != EPERM && e != EOPNOTSUPP && e != EMLINK) return false;
    return Files::Copy(from, to);
}

bool SyncAll(const std::set<std::string>& dirs) {
    for (const std::string& d : dirs)
        if (!Files::SyncDirectory(d)) return Failed("syncing " + d);
    return true;
}

// The digest of a whole staged file, or "" when it cannot be read.
std::string DigestOfFile(const std::string& path) { return engine::Md5::HexOfFile(path).value_or(""); }

}  // namespace

std::string ResourceInstall::StagingDir() { return Paths::persistentDataPath() + "/temp/"; }

std::string ResourceInstall::StagedPath(const std::string& name) { return StagingDir() + name; }

void ResourceInstall::_ClearJournal() {
    // The manifest first: without it the journal is no longer whole, whatever else stays.
    for (const std::string& f : {ManifestPath(), SetPath(), ListPath(), OldListPath(), LinkPath()})
        if (!Files::Delete(f)) Log::Warning(fmt::format("Removing {} failed: {}", f, Files::LastError()));
    if (!Files::DeleteDirectory(OldDir()))
        Log::Warning(fmt::format("Removing {} failed: {}", OldDir(), Files::LastError()));
}

bool ResourceInstall::Begin(const FileVerInfo::Map& bundles, std::optional<std::span<const std::uint8_t>> fileList,
                            std::string_view manifest) {
    _ClearJournal();
    if (Files::Exists(ManifestPath()) || Files::DirectoryExists(OldDir()))
        return Failed("an earlier journal cannot be removed");
    auto abandon = [](const std::string& what) {
        Failed(what);
        _ClearJournal();
        return false;
    };
    if (!bundles.empty() && !fileList) {
        Log::Error("Installing the new resources: bundles change but the file list does not; nothing is installed");
        return false;
    }
    const auto set = FileVerInfo::Serialize(bundles);
    if (!Files::WriteAllBytesAtomic(SetPath(), set)) return abandon("writing " + SetPath());
    if (fileList) {
        if (!Files::WriteAllBytesAtomic(ListPath(), *fileList)) return abandon("writing " + ListPath());
        // The old list is kept to be put back should the new one be renamed in and the manifest
        // then fail; an empty file says there was none.
        const std::string list = Paths::WritableFile(kFileList);
        if (Files::Exists(list) ? !LinkOrCopy(list, OldListPath()) : !Files::WriteAllBytesAtomic(OldListPath(), {}))
            return abandon("keeping the old file list");
    }
    std::set<std::string> dirs;
    for (const FileVerInfo& e : bundles) {
        const std::string current = Files::Combine(BundleDir(), e.filename);
        if (!Files::Exists(current)) continue;
        const std::string old = Files::Combine(OldDir(), e.filename);
        const std::string dir = Files::GetDirectoryName(old);
        if (!Files::CreateDirectories(dir)) return abandon("creating " + dir);
        if (!LinkOrCopy(current, old)) return abandon("keeping the old copy of " + current);
        dirs.insert(dir);
    }
    dirs.insert(Paths::persistentDataPath());
    for (const std::string& d : dirs)
        if (!Files::SyncDirectory(d)) return abandon("syncing " + d);
    // Last: from here on the journal is whole and a start completes or undoes it.
    if (!Files::WriteAllTextAtomic(ManifestPath(), manifest)) return abandon("writing " + ManifestPath());
    return true;
}

FileVerInfo::Map ResourceInstall::_ReadBundles(bool& ok) {
    ok = false;
    auto bytes = Files::ReadAllBytes(SetPath());
    if (!bytes) {
        Failed("reading " + SetPath());
        return {};
    }
    std::string damage;
    FileVerInfo::Map map = FileVerInfo::Parse(*bytes, damage);
    if (!damage.empty()) {
        Log::Error(fmt::format("Installing the new resources: {} is damaged: {}", SetPath(), damage));
        return {};
    }
    for (const FileVerInfo& e : map) {
        if (Files::SafeRelativePath(e.filename)) continue;
        Log::Error(fmt::format("Installing the new resources: {} names \"{}\"", SetPath(), e.filename));
        return {};
    }
    ok = true;
    return map;
}

ResourceInstall::Outcome ResourceInstall::Apply() {
    bool ok = false;
    const FileVerInfo::Map bundles = _ReadBundles(ok);
    if (!ok) {
        // Read back right after Begin wrote it: nothing was placed.
        _ClearJournal();
        return Outcome::RolledBack;
    }
    return _Place(bundles);
}

ResourceInstall::Outcome ResourceInstall::_Place(const FileVerInfo::Map& bundles) {
    auto undo = [&](const std::string& what) {
        Failed(what);
        return _Rollback(bundles) ? Outcome::RolledBack : Outcome::Broken;
    };
    std::set<std::string> dirs;
    for (const FileVerInfo& e : bundles) {
        const std::string staged = StagedPath(e.filename);
        const std::string dest = Files::Combine(BundleDir(), e.filename);
        const std::string dir = Files::GetDirectoryName(dest);
        if (!Files::CreateDirectories(dir)) return undo("creating " + dir);
        if (!Files::Delete(LinkPath()) || !LinkOrCopy(staged, LinkPath())) return undo("placing " + staged);
        if (!Files::Move(LinkPath(), dest)) return undo("placing " + dest);
        dirs.insert(dir);
    }
    dirs.insert(Paths::persistentDataPath());
    for (const std::string& d : dirs)
        if (!Files::SyncDirectory(d)) return undo("syncing " + d);
    // The commit: the list, then the manifest; the version is raised once all is in place.
    if (Files::Exists(ListPath()) && !Files::Move(ListPath(), Paths::WritableFile(kFileList)))
        return undo("writing the local file list");
    if (!Files::Move(ManifestPath(), Paths::WritableFile(UpdateDownload::UpdateFilename)))
        return undo("writing the local manifest");
    _Finished(bundles);
    return Outcome::Committed;
}

void ResourceInstall::_Finished(const FileVerInfo::Map& bundles) {
    if (!Files::SyncDirectory(Paths::persistentDataPath()))
        Log::Warning(fmt::format("Syncing the writable data directory failed: {}", Files::LastError()));
    _ClearJournal();
    // The staged names go (their data lives on in place); other files of the staging
    // directory are not this install's business.
    for (const FileVerInfo& e : bundles)
        if (!Files::Delete(StagedPath(e.filename)))
            Log::Warning(fmt::format("Removing {} failed: {}", StagedPath(e.filename), Files::LastError()));
}

bool ResourceInstall::_Rollback(const FileVerInfo::Map& bundles) {
    std::set<std::string> dirs;
    bool ok = true;
    for (const FileVerInfo& e : bundles) {
        const std::string dest = Files::Combine(BundleDir(), e.filename);
        const std::string old = Files::Combine(OldDir(), e.filename);
        // Every bundle that was there had its old copy kept before anything was placed, so a
        // bundle without one is new and goes. One still sharing its old copy's data was never
        // replaced and stays as it is.
        const auto was = Files::StampOf(old), is = Files::StampOf(dest);
        if (was && is && was->device == is->device && was->inode == is->inode) continue;
        if (was) {
            if (!Files::Move(old, dest)) ok = Failed("putting back " + dest);
        } else if (Files::Exists(dest) && !Files::Delete(dest)) {
            ok = Failed("removing " + dest);
        }
        dirs.insert(Files::GetDirectoryName(dest));
    }
    // A file list already renamed in: the old one comes back (or none, if there was none).
    if (_ListRenamed()) {
        const std::string list = Paths::WritableFile(kFileList);
        if (Files::FileLength(OldListPath()) > 0 ? !Files::Move(OldListPath(), list) : !Files::Delete(list))
            ok = Failed("putting back the local file list");
    }
    dirs.insert(Paths::persistentDataPath());
    ok = SyncAll(dirs) && ok;
    if (!ok) {
        Log::Error("Installing the new resources failed and the old set could not be put back whole; the journal "
                   "stays for the next start");
        return false;
    }
    _ClearJournal();
    Log::Error("Installing the new resources failed; the old set and its record are back in place");
    return true;
}

ResourceInstall::Outcome ResourceInstall::Recover() {
    if (!Files::Exists(ManifestPath())) {
        // Not whole: nothing was placed yet. Leftover pieces (or the old copies of an install
        // that committed or was undone) go.
        const bool any = Files::Exists(SetPath()) || Files::Exists(ListPath()) || Files::DirectoryExists(OldDir()) ||
                         Files::Exists(OldListPath());
        if (any) _ClearJournal();
        return Outcome::Nothing;
    }
    bool ok = false;
    const FileVerInfo::Map bundles = _ReadBundles(ok);
    if (!ok) {
        Log::Error("An interrupted install of new resources cannot be read back; the journal stays");
        return Outcome::Broken;
    }
    if (_ListRenamed()) {
        // The list was renamed in: every bundle was in place before that; the manifest follows.
        Log::Warning("An interrupted install of downloaded bundles is completed first");
        if (!Files::Move(ManifestPath(), Paths::WritableFile(UpdateDownload::UpdateFilename))) {
            Failed("writing the local manifest");
            return Outcome::Broken;
        }
        _Finished(bundles);
        return Outcome::Committed;
    }
    // Only bytes that still have their digest are placed.
    for (const FileVerInfo& e : bundles) {
        const std::string staged = StagedPath(e.filename);
        if (Files::FileLength(staged) == e.size && DigestOfFile(staged) == e.hash) continue;
        Log::Error(fmt::format("An interrupted install cannot be completed: {} is missing or no longer has its "
                               "digest; the old set is put back",
                               staged));
        return _Rollback(bundles) ? Outcome::RolledBack : Outcome::Broken;
    }
    Log::Warning("An interrupted install of downloaded bundles is completed first");
    return _Place(bundles);
}

void ResourceInstall::Discard() { _ClearJournal(); }

bool ResourceInstall::_ListRenamed() { return !Files::Exists(ListPath()) && Files::Exists(OldListPath()); }

}  // namespace host
