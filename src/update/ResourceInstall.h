#pragma once
// ResourceInstall: puts a new resource set into the writable data directory as one
// transaction: its bundles, the local file list and the local manifest all change, or none
// does, whatever fails and wherever the process is killed.
//
// The new bundles wait, complete and synced, in the staging directory (the downloader's
// "temp/"), each under its file-list name. The journal lies in the writable data directory:
//   "install.pending"         the bundles to place: name, digest of the staged bytes, size
//   "filelist.bytes.pending"  the new file list (absent when the list does not change)
//   "update.json.pending"     the new manifest, written last: its presence makes the journal whole
//   "AssetBundle.old/"        the replaced bundles' old copies (hard links, so nothing is copied)
//   "filelist.bytes.old"      the old file list, while the new one is journaled (empty: none)
//
// Begin writes the journal and keeps the old copies. Apply links every staged file over its
// bundle, syncs the directories, renames the file list and then the manifest into place (the
// commit: from then on the new version is recorded) and clears the journal, the old copies
// and the staged names. A failure anywhere before the commit puts the old copies back
// and clears the journal, so the old set, with its old record, is what the disk holds.
// Recover runs at start-up: a whole journal whose staged files still have their digests is
// completed, any other is undone.
//
// Every step goes through Files and is logged as an error with the file and the OS error when
// it fails. Threading: main thread only; nothing here is re-entrant.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "update/FileVerInfo.h"

namespace host {

class ResourceInstall {
public:
    enum class Outcome {
        Nothing,     // no journal to act on (Recover)
        Committed,   // the new set and its record are in place
        RolledBack,  // it failed; the old set and its old record are back
        Broken,      // it failed and the old set could not be put back: the journal stays
    };

    // Where the staged bundles wait: the downloader's directory.
    static std::string StagingDir();
    static std::string StagedPath(const std::string& name);

    // Writes the journal for placing `bundles` (staged already), with the new file list
    // (nullopt: the list stays) and the new manifest text, and keeps the old copies of the
    // bundles it replaces. False when that failed (logged); whatever it wrote is removed.
    static bool Begin(const FileVerInfo::Map& bundles, std::optional<std::span<const std::uint8_t>> fileList,
                      std::string_view manifest);
    // Places the journal's bundles and commits; undoes everything on a failure.
    static Outcome Apply();
    // Completes or undoes what a killed run left; Nothing when there was no journal.
    static Outcome Recover();
    // Forgets a journal without acting on it (the repair reinstalls everything anyway).
    static void Discard();

private:
    static Outcome _Place(const FileVerInfo::Map& bundles);
    static bool _Rollback(const FileVerInfo::Map& bundles);
    // After a commit: the journal, the old copies and the staged names go.
    static void _Finished(const FileVerInfo::Map& bundles);
    static void _ClearJournal();
    static FileVerInfo::Map _ReadBundles(bool& ok);
    // The journal's file list was renamed in (the old one is kept beside it).
    static bool _ListRenamed();
};

}  // namespace host
