/*
 * Claims a data directory for this process by taking a write lock on a file inside it. Acquire
 * creates the directory, opens the file, asks for the lock without waiting and keeps the
 * descriptor in _fd on success; the destructor closes it, which releases the lock.
 */
#include "DataDirLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/platform/Files.h"

DataDirLock::~DataDirLock() {
    if (_fd >= 0) ::close(_fd);
}

bool DataDirLock::Acquire(const std::string& dir, std::string& error) {
    if (!engine::Files::CreateDirectories(dir)) {
        error = fmt::format("the data directory {} cannot be made: {}", dir, engine::Files::LastError());
        return false;
    }
    const std::string path = engine::Files::Combine(dir, kFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fmt::format("the lock file {} cannot be opened: {}", path, std::strerror(errno));
        return false;
    }
    struct flock want {};
    want.l_type = F_WRLCK;
    // l_start and l_len stay zero, which makes the lock cover the whole file whatever its length.
    want.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &want) != 0) {
        // Saved at once, because the calls below may overwrite errno.
        const int e = errno;
        struct flock holder = want;
        // F_GETLK reports F_UNLCK if the holder let go in the meantime; then there is no pid to
        // name.
        const bool known = (e == EAGAIN || e == EACCES) && ::fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
        ::close(fd);
        if (known)
            error = fmt::format("the data directory {} is in use by another gamehost (pid {}); one directory takes "
                                "one gamehost at a time",
                                dir, static_cast<long>(holder.l_pid));
        else
            error = fmt::format("the data directory {} cannot be locked ({}): {}", dir, path, std::strerror(e));
        return false;
    }
    const std::string pid = fmt::format("{}\n", static_cast<long>(::getpid()));
    // The text is for people: the lock is held whether or not it could be written.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) error.clear();
    _fd = fd;
    return true;
}
