#pragma once
// DataDirLock: one gamehost per writable data directory. Two processes updating one directory
// would interleave their installs into a mixed set of bundles, so gamehost holds an exclusive
// lock on the file "gamehost.lock" in the directory for its whole run. The lock is a POSIX
// record lock: the kernel drops it when the process ends, however it ends (a kill included),
// so a stale lock file never keeps a later run out; and a refused taker learns the pid of the
// holder. The file also holds the holder's pid as text, for people.
//
// Ownership: the object owns the lock file's descriptor; the lock lasts until it is destroyed.
// Threading: main thread, once at start-up.
#include <string>

class DataDirLock {
public:
    static constexpr const char* kFileName = "gamehost.lock";

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of the directory (made when missing). False, with `error` saying why
    // (the directory and the pid of the process holding it), when it cannot be had.
    bool Acquire(const std::string& dir, std::string& error);

private:
    int _fd = -1;
};
