#pragma once
// Files: whole-file operations on the local file system, plus the check every name from
// outside passes before it becomes a path.
//
// Nothing here logs: a failing call returns false / nullopt / -1 and leaves the reason in
// LastError() (per thread), so the caller can log it with its own context. Writes go to a
// temporary name in the target's directory and are renamed into place, so no reader ever
// sees half a file. A path containing "://" is a URL, never a local file: Exists and the
// readers report it missing. All functions are safe to call from any thread.
//
// Fault seam: every call that changes the disk passes one gate per step (a file created, a
// block of data written, an fsync, a rename, a link, a delete, a directory made). Tests arm
// InjectWriteFault to make the Nth step from then on fail with ENOSPC, EIO or any errno, so
// every step of a multi-file operation can be made to fail in turn.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    using Bytes = std::vector<std::uint8_t>;

    // A regular file (not a directory) exists at path.
    static bool Exists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    // Creates the directory and its parents; true when it exists afterwards.
    static bool CreateDirectories(const std::string& path);
    // Size in bytes, or -1 when path is not a readable regular file.
    static long long FileLength(const std::string& path);
    // What tells one version of a file from another: replacing it (a rename over it, a
    // rewrite) changes the stamp. Nullopt when it is not a readable local regular file.
    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> StampOf(const std::string& path);

    static std::optional<Bytes> ReadAllBytes(const std::string& path);
    // Reserves room for a large file about to be read into bytes; the pages are asked for as
    // huge pages where the system allows it (thousands of small page faults cost more than
    // reading the file from the cache).
    static void ReserveForRead(Bytes& bytes, std::size_t size);
    static std::optional<std::string> ReadAllText(const std::string& path);

    // Atomic replace: temp file in the same directory, fsync, rename. Creates parent
    // directories. On failure the previous file, if any, is untouched.
    static bool WriteAllBytesAtomic(const std::string& path, std::span<const std::uint8_t> data);
    static bool WriteAllTextAtomic(const std::string& path, std::string_view text);
    // Appends (creating the file); not atomic by nature.
    static bool AppendAllBytes(const std::string& path, std::span<const std::uint8_t> data);
    // Copies with overwrite, atomically at the destination.
    static bool Copy(const std::string& from, const std::string& to);
    // Renames, replacing the destination.
    static bool Move(const std::string& from, const std::string& to);
    // A second name for from's data (no copy); fails across file systems and where to exists.
    static bool Link(const std::string& from, const std::string& to);
    // True when no file is at path afterwards (a missing file is not an error).
    static bool Delete(const std::string& path);
    // Removes a directory with its contents; true when it is gone afterwards.
    static bool DeleteDirectory(const std::string& path);

    // Full paths of the regular files in dir whose names match pattern ('*' any run, '?' one
    // character), sorted by path. Recursive descends into sub-directories.
    static std::vector<std::string> ListFiles(const std::string& dir, std::string_view pattern = "*",
                                              bool recursive = false);
    // Full paths of the direct sub-directories of dir, sorted by path.
    static std::vector<std::string> ListDirectories(const std::string& dir);

    // Name helpers on '/'-separated paths.
    static std::string GetFileName(std::string_view path);                  // "a/b.txt" -> "b.txt"
    static std::string GetFileNameWithoutExtension(std::string_view path);  // -> "b"
    static std::string GetExtension(std::string_view path);                 // -> ".txt" ("" if none)
    static std::string GetDirectoryName(std::string_view path);             // -> "a" ("" if none)
    // a + "/" + b with exactly one separator; b alone when a is empty.
    static std::string Combine(std::string_view a, std::string_view b);
    static bool MatchesPattern(std::string_view name, std::string_view pattern);

    // True for a relative name that stays inside its directory: not empty, not absolute, no
    // backslash, no NUL, no empty / "." / ".." segment, no ':' (drive letters, URLs).
    static bool SafeRelativePath(std::string_view name);

    // Durability: flushes a file's data, or a directory's entries after renames in it, to disk.
    static bool SyncFile(const std::string& path);
    static bool SyncDirectory(const std::string& dir);
    // Opens a file for writing, made if missing: appending to what is there, or emptied.
    // The descriptor (close it with ::close), or -1. A gated step.
    static int OpenForWriting(const std::string& path, bool append);
    // Writes every byte to an open descriptor (short writes and interrupts retried); a gated
    // step, for writers that keep a file open (a download).
    static bool WriteAll(int fd, std::span<const std::uint8_t> data);
    // fsync of an open descriptor; a gated step.
    static bool SyncDescriptor(int fd, const std::string& pathForErrors);

    // The reason of this thread's last failed call.
    static const std::string& LastError();

    // Test seam. After arming, the nth gated step from now fails with `error` (errno value);
    // sticky makes every later step fail as well (a full disk). nth <= 0 disarms.
    struct WriteFault {
        long nth = 0;
        int error = 0;
        bool sticky = false;
    };
    static void InjectWriteFault(WriteFault fault);
    // Gated steps taken since the process started, to size a sweep over every step.
    static long WriteSteps();
};

}  // namespace engine
