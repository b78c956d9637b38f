#pragma once
// DigestReader: reads a file into memory and computes its MD5 while another thread is still
// appending to it, so that once the writer is done only the tail is left to read.
//
// The verified download reads its data file whole to hash it; done after the transfer, that
// read and hash would follow the transfer instead of overlapping it. The reader reads the file
// from disk, never the writer's bytes, so the digest is that of the file as it lies there.
//
// Use: construct once the data file exists (it is opened at once, so a file deleted and made
// again later is not mixed in); call CatchUpAsync while the writer runs; call Finish after the
// writer has closed the file, or Close to give up. Reads never go past what the kernel reports
// written, so a catch-up running beside the writer sees only whole data.
//
// Threading: the public members are for one owner thread (the main thread); the catch-ups run
// on a pool and take the reader's lock, which Finish and Close also take.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Md5.h"

namespace engine {
class ThreadPool;
}

namespace host {

class DigestReader : public std::enable_shared_from_this<DigestReader> {
public:
    using Bytes = std::vector<std::uint8_t>;

    // expectedSize: room reserved up front (the file may still turn out longer). Throws what
    // the digest's set-up throws; a file that cannot be opened is reported by Finish.
    DigestReader(std::string path, std::size_t expectedSize);
    ~DigestReader();
    DigestReader(const DigestReader&) = delete;
    DigestReader& operator=(const DigestReader&) = delete;

    // Reads what has reached the file since the last catch-up, on the pool. Does nothing while
    // a catch-up is still queued or running; when the pool no longer takes work the file is
    // left for Finish.
    void CatchUpAsync(engine::ThreadPool& pool);
    // Reads the rest (after any running catch-up) and hands over the whole file and its digest
    // (lower-case hex). Throws std::runtime_error when the file could not be opened or read.
    // Once only; afterwards the reader holds nothing.
    Bytes Finish(std::string& digest);
    // Gives up: frees the bytes read so far; a queued catch-up then does nothing.
    void Close();

    std::uint64_t BytesRead() const { return _read.load(std::memory_order_relaxed); }

private:
    void _CatchUp();  // under _mutex

    const std::string _path;
    std::mutex _mutex;
    std::atomic<bool> _queued{false};
    std::atomic<std::uint64_t> _read{0};
    int _fd = -1;        // guarded by _mutex
    bool _done = false;  // guarded by _mutex: finished or closed
    std::string _error;  // guarded by _mutex: the first read error
    Bytes _data;         // guarded by _mutex
    engine::Md5 _hash;   // guarded by _mutex
};

}  // namespace host
