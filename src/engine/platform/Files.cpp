/*
 * Whole-file reads and replacements, path and name helpers, directory listings and durability
 * calls, built on POSIX calls and std::filesystem. Both readers share one template, and text
 * writes and copies end in the atomic byte writer, which writes a temporary file, syncs it,
 * renames it and then syncs the directory. Steps that change the disk first ask a process-wide
 * gate, whose counter and armed fault are atomics shared by all threads. A refused step sets errno
 * just as a failed system call would, so both take the same error path. Failure reasons land in a
 * string kept per thread.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Successful calls do not clear this, so it says something only right after a call that reported
// failure.
thread_local std::string tLastError;

// Returns false so that a bool function can record its reason and leave in one statement.
bool Fail(std::string message) {
    tLastError = std::move(message);
    return false;
}

// Reads errno, so it has to run before any call that may change it; that is why callers report
// first and close or unlink afterwards.
bool FailErrno(std::string_view what, const std::string& path) {
    return Fail(fmt::format("{} {}: {}", what, path, std::strerror(errno)));
}

bool IsUrl(const std::string& path) { return path.find("://") != std::string::npos; }

// The fault seam: the step counter, and the step (absolute) that fails, 0 for none.
std::atomic<long> gSteps{0};
std::atomic<long> gFaultAt{0};
std::atomic<int> gFaultErrno{0};
std::atomic<bool> gFaultSticky{false};

// One step that changes the disk; false with errno set when the seam fails it.
bool Gate() {
    // fetch_add gives the value before the addition, so the first step of the process is number 1.
    // Each concurrent caller gets its own number, and exactly one of them can hit a fault that is
    // not sticky.
    const long step = gSteps.fetch_add(1, std::memory_order_relaxed) + 1;
    // Pairs with the release store in InjectWriteFault: a gate that sees the armed step also sees
    // the errno value and sticky flag stored before it.
    const long at = gFaultAt.load(std::memory_order_acquire);
    // With the fault at step 10, steps 8 and 9 pass and 10 fails; 11 passes again unless the fault
    // is sticky.
    if (at <= 0 || step < at || (step > at && !gFaultSticky.load(std::memory_order_relaxed))) return true;
    errno = gFaultErrno.load(std::memory_order_relaxed);
    return false;
}

// Writes everything, retrying short writes and interrupts.
bool WriteFully(int fd, const std::uint8_t* p, size_t n) {
    // One step for the whole block, however many write calls it takes, and also for an empty
    // block.
    if (!Gate()) return false;
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The process id keeps processes apart and the counter keeps threads and repeated writes apart.
// The name extends the full target path, so the file lies in the same directory and the later
// rename stays within one file system.
std::string TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return fmt::format("{}.tmp-{}-{}", path, ::getpid(), counter.fetch_add(1));
}

// Asks for huge pages for the aligned interior of a large buffer (best before it is touched).
void AdviseHugePages(void* data, std::size_t size) {
    // 2 MiB, the alignment unit. A 5 MiB buffer starting 1 MiB past a boundary is rounded inwards
    // to the 4 MiB between the next boundary and its end. Buffers under 4 MiB are left alone.
    constexpr std::uintptr_t kHuge = 2u << 20;
    if (size < 2 * kHuge) return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
    // The result is ignored because this is only a hint: if the kernel refuses, the buffer still
    // works with ordinary pages.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Reads until end of file instead of trusting the size from fstat, which only sets the first
// allocation. A file that shrinks, grows or reports size 0 is therefore still returned as it was
// read.
template <class Container>
std::optional<Container> ReadWhole(const std::string& path) {
    if (IsUrl(path)) {
        Fail("not a local file: " + path);
        return std::nullopt;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FailErrno("cannot open", path);
        return std::nullopt;
    }
    struct stat st {};
    // Checked on the open descriptor, not the path, so the file examined is the one that is read
    // even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Fail("not a regular file: " + path);
        return std::nullopt;
    }
    Container out;
    // The order matters: reserve allocates without writing the elements, the advice follows, and
    // resize then touches the pages by filling them with zeros.
    out.reserve(static_cast<size_t>(st.st_size));
    AdviseHugePages(out.data(), out.capacity());
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        // Past the stated length a small probe tells whether the file grew meanwhile, so the
        // usual read never reallocates (which would briefly hold the file twice).
        const bool probing = got == out.size();
        char probe[4096];
        // For a stated size of 100, one full read brings got to 100, and the next read goes to the
        // probe. If that returns 0 the file is complete; if it returns 10, the bytes are appended,
        // size and got both become 110, and probing goes on.
        ssize_t r = probing ? ::read(fd, probe, sizeof(probe))
                            : ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            FailErrno("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        if (probing) out.insert(out.end(), probe, probe + r);
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    // Cuts off the zero filling when the file ended before its stated size.
    out.resize(got);
    return out;
}

}  // namespace

// The reference is to the calling thread's own string, which its next failure overwrites; copy it
// to keep it.
const std::string& Files::LastError() { return tLastError; }

bool Files::Exists(const std::string& path) {
    if (path.empty() || IsUrl(path)) return false;
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Files::DirectoryExists(const std::string& path) {
    if (path.empty() || IsUrl(path)) return false;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
    if (path.empty()) return Fail("empty directory path");
    if (IsUrl(path)) return Fail("not a local path: " + path);
    // An existing directory returns before the gate, so it takes no step and cannot meet an
    // injected fault.
    if (DirectoryExists(path)) return true;
    if (!Gate()) return FailErrno("cannot create directory", path);
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the final state, since another process may have created the directory at the same
    // moment.
    if (fs::is_directory(path)) return true;
    return Fail(fmt::format("cannot create directory {}: {}", path, ec ? ec.message() : "a file is in the way"));
}

long long Files::FileLength(const std::string& path) {
    if (IsUrl(path)) {
        Fail("not a local file: " + path);
        return -1;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FailErrno("cannot stat", path);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail("not a regular file: " + path);
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

// Unlike FileLength, a nullopt here leaves LastError() as it was.
std::optional<Files::Stamp> Files::StampOf(const std::string& path) {
    if (path.empty() || IsUrl(path)) return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Stamp s;
    s.device = static_cast<unsigned long long>(st.st_dev);
    s.inode = static_cast<unsigned long long>(st.st_ino);
    s.size = static_cast<long long>(st.st_size);
    // Seconds and nanoseconds joined into one number: 2 s and 5 ns give 2000000005.
    s.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

std::optional<Files::Bytes> Files::ReadAllBytes(const std::string& path) { return ReadWhole<Bytes>(path); }

// Does nothing when the capacity already suffices, so a reused buffer costs nothing. The size of
// the vector stays unchanged; only its capacity grows.
void Files::ReserveForRead(Bytes& bytes, std::size_t size) {
    if (bytes.capacity() >= size) return;
    bytes.reserve(size);
    AdviseHugePages(bytes.data(), bytes.capacity());
}

std::optional<std::string> Files::ReadAllText(const std::string& path) { return ReadWhole<std::string>(path); }

// With the parent directory present this takes five gated steps: create, write, fsync, rename and
// directory sync. A failure in the first four returns false with the target unchanged.
bool Files::WriteAllBytesAtomic(const std::string& path, std::span<const std::uint8_t> data) {
    if (path.empty() || IsUrl(path)) return Fail("not a writable local path: " + path);
    std::string dir = GetDirectoryName(path);
    // A bare file name has no directory part and goes into the working directory, so there is
    // nothing to create.
    if (!dir.empty() && !DirectoryExists(dir) && !CreateDirectories(dir)) return false;
    std::string tmp = TempNameFor(path);
    // O_EXCL refuses a name that already exists, so a leftover temporary file is never written
    // into. A refused gate gives -1 with errno set, the same as a failed open.
    int fd = Gate() ? ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644) : -1;
    if (fd < 0) return FailErrno("cannot create", tmp);
    // The data is synced before the rename; otherwise a crash could leave the final name pointing
    // at a file whose contents never reached the disk.
    bool ok = WriteFully(fd, data.data(), data.size()) && Gate() && ::fsync(fd) == 0;
    // close may change errno, so the reason of a failed write or fsync is kept across it.
    int savedErrno = errno;
    // close stands on the left of && so that the descriptor is released even when the write
    // failed.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        errno = savedErrno;
        FailErrno("cannot write", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (!Gate() || ::rename(tmp.c_str(), path.c_str()) != 0) {
        FailErrno("cannot rename into place", path);
        ::unlink(tmp.c_str());
        return false;
    }
    // Makes the rename itself durable; the new file is in place whatever this says.
    const std::string saved = tLastError;
    // The call still succeeds if this sync fails, so the earlier error text is put back. An empty
    // dir stands for the working directory, which SyncDirectory would refuse as an empty string.
    if (!SyncDirectory(dir.empty() ? "." : dir)) tLastError = saved;
    return true;
}

bool Files::WriteAllTextAtomic(const std::string& path, std::string_view text) {
    return WriteAllBytesAtomic(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Does not create parent directories and does not sync. A failure midway can leave part of the
// data appended.
bool Files::AppendAllBytes(const std::string& path, std::span<const std::uint8_t> data) {
    if (path.empty() || IsUrl(path)) return Fail("not a writable local path: " + path);
    int fd = Gate() ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    if (fd < 0) return FailErrno("cannot open for append", path);
    bool ok = WriteFully(fd, data.data(), data.size());
    if (!ok) FailErrno("cannot append to", path);
    ::close(fd);
    return ok;
}

// Holds the whole source in memory. It is read completely before the target is touched, so an
// unreadable source leaves the target alone.
bool Files::Copy(const std::string& from, const std::string& to) {
    auto bytes = ReadAllBytes(from);
    if (!bytes) return false;
    return WriteAllBytesAtomic(to, *bytes);
}

// A plain rename: it fails across file systems, and it becomes durable only once the directories
// involved are synced.
bool Files::Move(const std::string& from, const std::string& to) {
    if (IsUrl(from) || IsUrl(to)) return Fail("not a local path: " + (IsUrl(from) ? from : to));
    if (!Gate() || ::rename(from.c_str(), to.c_str()) != 0) return FailErrno("cannot move to " + to + ":", from);
    return true;
}

bool Files::Link(const std::string& from, const std::string& to) {
    if (IsUrl(from) || IsUrl(to)) return Fail("not a local path: " + (IsUrl(from) ? from : to));
    if (!Gate() || ::link(from.c_str(), to.c_str()) != 0) return FailErrno("cannot link " + to + " to", from);
    return true;
}

// The caller keeps ownership of the descriptor; the path serves only for the error text.
bool Files::SyncDescriptor(int fd, const std::string& pathForErrors) {
    if (!Gate() || ::fsync(fd) != 0) return FailErrno("cannot sync", pathForErrors);
    return true;
}

// Only the fsync is a gated step. Opening read-only changes nothing on disk, so it is not counted.
bool Files::SyncFile(const std::string& path) {
    if (IsUrl(path)) return Fail("not a local file: " + path);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FailErrno("cannot open", path);
    const bool ok = SyncDescriptor(fd, path);
    ::close(fd);
    return ok;
}

// O_DIRECTORY makes the open fail on anything that is not a directory.
bool Files::SyncDirectory(const std::string& dir) {
    if (dir.empty() || IsUrl(dir)) return Fail("not a local directory: " + dir);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FailErrno("cannot open directory", dir);
    const bool ok = SyncDescriptor(fd, dir);
    ::close(fd);
    return ok;
}

// The caller owns the returned descriptor. Without append, existing content is gone as soon as the
// open succeeds, not at the first write.
int Files::OpenForWriting(const std::string& path, bool append) {
    if (path.empty() || IsUrl(path)) {
        Fail("not a writable local path: " + path);
        return -1;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = Gate() ? ::open(path.c_str(), flags, 0644) : -1;
    if (fd < 0) FailErrno("cannot open for writing", path);
    return fd;
}

bool Files::WriteAll(int fd, std::span<const std::uint8_t> data) {
    if (!WriteFully(fd, data.data(), data.size())) return Fail(fmt::format("cannot write: {}", std::strerror(errno)));
    return true;
}

void Files::InjectWriteFault(WriteFault fault) {
    gFaultErrno.store(fault.error, std::memory_order_relaxed);
    gFaultSticky.store(fault.sticky, std::memory_order_relaxed);
    // Stored last, with release, so that no gate sees the new step number with the old error.
    // After 7 steps, nth 3 arms step 10; nth 0 stores 0, which disarms.
    gFaultAt.store(fault.nth > 0 ? gSteps.load(std::memory_order_relaxed) + fault.nth : 0, std::memory_order_release);
}

long Files::WriteSteps() { return gSteps.load(std::memory_order_relaxed); }

bool Files::Delete(const std::string& path) {
    if (IsUrl(path)) return Fail("not a local path: " + path);
    // This test follows symbolic links, so a link to a directory is refused as well.
    if (DirectoryExists(path)) return Fail("is a directory: " + path);
    struct stat st {};
    // lstat looks at the link itself, so a dangling link is still found and deleted. A missing
    // name returns here without taking a gated step.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
    // ENOENT at this point means the file vanished after the lstat, which is the wanted result.
    if ((!Gate() || ::unlink(path.c_str()) != 0) && errno != ENOENT) return FailErrno("cannot delete", path);
    return true;
}

bool Files::DeleteDirectory(const std::string& path) {
    if (path.empty() || IsUrl(path)) return Fail("not a local directory: " + path);
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling one still counts as present.
    if (!fs::exists(fs::symlink_status(path, ec))) return true;
    if (!Gate()) return FailErrno("cannot delete directory", path);
    // The whole tree is one gated step. remove_all does not follow symbolic links, so what they
    // point to outside the tree stays. An error can leave the tree partly deleted.
    fs::remove_all(path, ec);
    if (ec) return Fail(fmt::format("cannot delete directory {}: {}", path, ec.message()));
    return true;
}

// The pattern is compared with the file name alone, also in sub-directories. An empty result can
// mean no match or a failure.
std::vector<std::string> Files::ListFiles(const std::string& dir, std::string_view pattern, bool recursive) {
    std::vector<std::string> out;
    if (!DirectoryExists(dir)) {
        Fail("no such directory: " + dir);
        return out;
    }
    std::error_code ec;
    auto visit = [&](const fs::directory_entry& e) {
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code ec2;
        if (e.is_regular_file(ec2) && MatchesPattern(e.path().filename().string(), pattern))
            out.push_back(e.path().string());
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            visit(*it);
    } else {
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            visit(*it);
    }
    // What was found before the error is still returned.
    if (ec) Fail(fmt::format("cannot list {}: {}", dir, ec.message()));
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Files::ListDirectories(const std::string& dir) {
    std::vector<std::string> out;
    if (!DirectoryExists(dir)) {
        Fail("no such directory: " + dir);
        return out;
    }
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ec2;
        if (it->is_directory(ec2)) out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Files::GetFileName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The last dot decides, so "a.tar.gz" gives ".gz". A dot in first place marks a hidden file, so
// ".profile" has no extension.
std::string Files::GetExtension(std::string_view path) {
    std::string name = GetFileName(path);
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot);
}

// Cuts off exactly what GetExtension returns: "a.tar.gz" has 8 characters, minus 3 leaves "a.tar".
std::string Files::GetFileNameWithoutExtension(std::string_view path) {
    std::string name = GetFileName(path);
    return name.substr(0, name.size() - GetExtension(name).size());
}

// "/a" gives "/", and "a/b/" gives "a/b" because the last slash ends the directory part.
std::string Files::GetDirectoryName(std::string_view path) {
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// "a//" and "/b" give "a/b", and "/" and "b" give "/b". An empty b leaves a trailing slash: "a/".
// With an empty a, b comes back unchanged, leading slashes included.
std::string Files::Combine(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    std::string out(a);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    if (out != "/") out += '/';
    out.append(b);
    return out;
}

bool Files::MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative glob with single-star backtracking.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and lets it match nothing at first.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the latest star takes one more character and matching resumes behind
            // it. For "aab" and "*ab", the 'b' fails at the second 'a', so the star takes the
            // first 'a' and "ab" then matches. Earlier stars need no retry.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over here needs characters the name no longer has: "ab" does not match "ab?".
    return p == pattern.size();
}

bool Files::SafeRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    for (char c : name)
        if (c == '\0' || c == '\\' || c == ':') return false;
    size_t start = 0;
    // The bound includes name.size() so that a trailing slash is caught: for "a/", start becomes 2
    // and the last segment is empty, which is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
        if (end == name.size()) break;
    }
    return true;
}

}  // namespace engine
