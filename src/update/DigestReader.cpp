#include "update/DigestReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/net/ThreadPool.h"
#include "engine/platform/Files.h"

namespace host {

namespace {
// One read: large enough to be cheap per byte, small enough to be hashed while in cache.
constexpr std::size_t kReadPiece = 1u << 20;
}  // namespace

DigestReader::DigestReader(std::string path, std::size_t expectedSize) : _path(std::move(path)) {
    _fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) _error = std::string("cannot open ") + _path + ": " + std::strerror(errno);
    engine::Files::ReserveForRead(_data, expectedSize);
}

DigestReader::~DigestReader() {
    if (_fd >= 0) ::close(_fd);
}

void DigestReader::CatchUpAsync(engine::ThreadPool& pool) {
    if (_queued.exchange(true, std::memory_order_acq_rel)) return;
    auto self = shared_from_this();
    const bool posted = pool.Post([self] {
        {
            std::lock_guard<std::mutex> lock(self->_mutex);
            self->_CatchUp();
        }
        self->_queued.store(false, std::memory_order_release);
    });
    if (!posted) _queued.store(false, std::memory_order_release);
}

void DigestReader::_CatchUp() {
    if (_done || _fd < 0 || !_error.empty()) return;
    for (;;) {
        const std::size_t at = _data.size();
        const std::size_t room = _data.capacity() - at;
        // With the reserved room used up, a small probe tells whether the file went on past
        // it; only then does the buffer grow (the usual file ends right at its expected size).
        std::uint8_t probe[4096];
        std::uint8_t* into = probe;
        std::size_t want = sizeof(probe);
        if (room > 0) {
            want = std::min(room, kReadPiece);
            _data.resize(at + want);
            into = _data.data() + at;
        }
        ssize_t r;
        do {
            r = ::read(_fd, into, want);
        } while (r < 0 && errno == EINTR);
        const std::size_t got = r < 0 ? 0 : static_cast<std::size_t>(r);
        if (room > 0) {
            _data.resize(at + got);
        } else if (got > 0) {
            engine::Files::ReserveForRead(_data, std::max(at + kReadPiece, 2 * _data.capacity()));
            _data.insert(_data.end(), probe, probe + got);
        }
        if (r < 0) {
            _error = std::string("cannot read ") + _path + ": " + std::strerror(errno);
            return;
        }
        if (got == 0) return;  // all that is on disk for now
        _hash.Update(std::span<const std::uint8_t>(_data.data() + at, got));
        _read.fetch_add(got, std::memory_order_relaxed);
    }
}

DigestReader::Bytes DigestReader::Finish(std::string& digest) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_done) throw std::runtime_error("the digest of " + _path + " was already taken");
    _CatchUp();
    _done = true;
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    if (!_error.empty()) {
        Bytes().swap(_data);
        throw std::runtime_error(_error);
    }
    digest = _hash.FinalHex();
    return std::move(_data);
}

void DigestReader::Close() {
    std::lock_guard<std::mutex> lock(_mutex);
    _done = true;
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
    Bytes().swap(_data);
}

}  // namespace host
