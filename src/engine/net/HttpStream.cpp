/*
 * Runs a single GET on the caller's thread by stepping a private curl multi handle. WaitForHead
 * and Read loop over _Step, which lets curl call _OnHeader and _OnBody; these fill the head and
 * the buffer that the loops then look at. No thread works in between, so a transfer moves only
 * while someone waits on it. The abort flag is the one member shared between threads.
 */
#include "engine/net/HttpStream.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline (at least 0); `unlimited` when there is none.
int Remaining(bool limited, Clock::time_point deadline, int unlimited) {
    // Finite waits are capped by `unlimited` as well: with 2500 ms left and a cap of 1000 the
    // result is 1000, and the loop comes round again. Less than a full millisecond left gives 0,
    // which the callers take as timed out.
    if (!limited) return unlimited;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, unlimited));
}
constexpr int kMaxWaitMs = 1000;
}  // namespace

HttpStream::HttpStream(const std::string& url, std::optional<std::int64_t> rangeFrom, std::string source)
    : _source(std::move(source)) {
    curlsupport::GlobalInit();
    _easy = curl_easy_init();
    _multi = curl_multi_init();
    if (!_easy || !_multi) {
        // The destructor does not run when the constructor throws, so whichever handle was made is
        // released here.
        if (_easy) curl_easy_cleanup(_easy);
        if (_multi) curl_multi_cleanup(_multi);
        throw WebError(WebErrorStatus::UnknownError, "the HTTP library could not start a transfer", _source);
    }
    curlsupport::ApplyCommon(_easy, url, _errorBuffer, true);
    curl_easy_setopt(_easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(_easy, CURLOPT_WRITEFUNCTION, &HttpStream::_OnBody);
    curl_easy_setopt(_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(_easy, CURLOPT_HEADERFUNCTION, &HttpStream::_OnHeader);
    curl_easy_setopt(_easy, CURLOPT_HEADERDATA, this);
    // Large bodies stream through here: big receive reads mean few trips through the library.
    curl_easy_setopt(_easy, CURLOPT_BUFFERSIZE, static_cast<long>(kReceiveSize));
    if (rangeFrom) {
        // A negative offset is raised to 0, since "bytes=-5-" would be no valid range.
        const std::string range = std::to_string(std::max<std::int64_t>(*rangeFrom, 0)) + "-";
        curl_easy_setopt(_easy, CURLOPT_RANGE, range.c_str());  // copied by curl
    }
}

HttpStream::~HttpStream() {
    // An easy handle has to leave its multi handle before either is cleaned up.
    if (_started) curl_multi_remove_handle(_multi, _easy);
    curl_easy_cleanup(_easy);
    curl_multi_cleanup(_multi);
}

std::size_t HttpStream::_OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<HttpStream*>(self);
    const std::size_t n = size * count;
    if (s->_aborted.load(std::memory_order_acquire)) return 0;  // ends the transfer
    // The unread amount is tested before the chunk is added, so the buffer may pass the limit by
    // one chunk. A chunk is taken whole or not at all, because curl treats any other count as a
    // write error.
    if (s->_buffer.size() - s->_bufferPos >= kBufferLimit) {
        s->_paused = true;
        return CURL_WRITEFUNC_PAUSE;  // curl keeps this chunk and hands it over again on resume
    }
    s->_buffer.insert(s->_buffer.end(), data, data + n);
    return n;
}

std::size_t HttpStream::_OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* s = static_cast<HttpStream*>(self);
    const std::size_t n = size * count;
    s->_head.OnLine(std::string_view(data, n));
    return n;
}

void HttpStream::_Step(int waitMs) {
    if (!_started) {
        if (curl_multi_add_handle(_multi, _easy) != CURLM_OK)
            throw WebError(WebErrorStatus::UnknownError, "the HTTP library could not start a transfer", _source);
        _started = true;
    }
    // Nothing is taken out of the buffer during a step, so a changed size means new bytes.
    // Returning then, instead of polling, keeps the caller from sleeping on data it could already
    // use.
    const std::size_t bufferedBefore = _buffer.size();
    const bool headBefore = _head.complete;
    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == _easy) {
            _finished = true;
            _result = msg->data.result;
        }
    }
    if (_finished || waitMs <= 0) return;
    if (_buffer.size() != bufferedBefore || _head.complete != headBefore) return;  // news for the caller
    curl_multi_poll(_multi, nullptr, 0, waitMs, nullptr);
}

void HttpStream::WaitForHead(int timeoutMs) {
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    while (!_head.complete) {
        // Tested ahead of _finished: an abort can also end the transfer with a write error, and
        // the caller should see RequestCanceled.
        if (IsAborted()) _ThrowCanceled();
        if (_finished) {
            if (_result != CURLE_OK) _ThrowResult();
            return;  // ended without a head of its own (nothing more will come)
        }
        const int wait = Remaining(limited, deadline, kMaxWaitMs);
        if (limited && wait == 0)
            throw WebError(WebErrorStatus::Timeout,
                           "The operation has timed out: no response within " + std::to_string(timeoutMs) + " ms",
                           _source);
        _Step(wait);
    }
}

std::int64_t HttpStream::ContentLength() const {
    const std::string v = _head.Get("content-length");
    if (v.empty()) return -1;
    try {
        return std::stoll(v);
    } catch (const std::exception&) {
        return -1;
    }
}

std::size_t HttpStream::Read(std::uint8_t* buffer, std::size_t capacity, int stallTimeoutMs) {
    if (capacity == 0) return 0;
    if (!_head.complete && !_finished) WaitForHead(stallTimeoutMs);
    const bool limited = stallTimeoutMs >= 0;
    // The deadline is set afresh on each call, and the first bytes end the call, so it limits a
    // stall and not the whole download.
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? stallTimeoutMs : 0);
    for (;;) {
        if (IsAborted()) _ThrowCanceled();
        // Buffered bytes go out before the result is looked at. If a transfer breaks after 100
        // bytes, those are delivered first and a later call throws.
        if (_bufferPos < _buffer.size()) {
            const std::size_t n = std::min(capacity, _buffer.size() - _bufferPos);
            std::memcpy(buffer, _buffer.data() + _bufferPos, n);
            _bufferPos += n;
            if (_bufferPos == _buffer.size()) {
                _buffer.clear();
                _bufferPos = 0;
            }
            return n;
        }
        if (_finished) {
            if (_result != CURLE_OK) _ThrowResult();
            return 0;
        }
        if (_paused) {
            // Cleared before resuming because curl may call _OnBody from inside curl_easy_pause,
            // which could set it again. The buffer is empty at this point, so the held chunk fits.
            _paused = false;
            curl_easy_pause(_easy, CURLPAUSE_CONT);
            continue;
        }
        const int wait = Remaining(limited, deadline, kMaxWaitMs);
        if (limited && wait == 0)
            throw WebError(WebErrorStatus::Timeout,
                           "The operation has timed out: no data for " + std::to_string(stallTimeoutMs) + " ms", _source);
        _Step(wait);
    }
}

void HttpStream::Abort() {
    // The flag is set before the wake-up so that the woken thread finds it. A wake-up sent while
    // nobody polls makes the next poll return at once.
    _aborted.store(true, std::memory_order_release);
    curl_multi_wakeup(_multi);
}

void HttpStream::_ThrowResult() {
    throw WebError(curlsupport::StatusFor(_result), curlsupport::MessageFor(_result, _errorBuffer), _source);
}

void HttpStream::_ThrowCanceled() { throw WebError(WebErrorStatus::RequestCanceled, "The request was aborted", _source); }

}  // namespace engine
