/*
 * Runs one GET as a blocking sequence on a pool thread and reports it through the caller's
 * handlers. _Start queues _Run, which opens the stream, waits for the head, then reads pieces
 * until the body ends. Success and failure both leave through _End, which closes the stream, tells
 * the caller and marks the request finished. The mutex is held only to publish, abort or take away
 * the stream, never while waiting for the network.
 */
#include "engine/net/AsyncHttpRequest.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Guard.h"
#include "engine/net/HttpStream.h"
#include "engine/net/ThreadPool.h"

namespace engine {

namespace {
const char* kSource = "HttpClient.GetAsync";

// Runs a caller's callback; what escapes it is logged and becomes the request's error.
template <class F>
void CallHandler(F&& f) {
    try {
        f();
    } catch (const WebError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e);
        // Throwing on from here leaves the read loop in _Run, so no further piece is delivered
        // after a failed callback.
        throw WebError(WebErrorStatus::UnknownError, e.what(), "callback");
    } catch (...) {
        Log::Exception(std::string_view("unknown exception in an HTTP client callback"));
        throw WebError(WebErrorStatus::UnknownError, "unknown exception", "callback");
    }
}
}  // namespace

std::string AsyncHttpRequest::ResponseInfo::Header(std::string_view name) const {
    // Stored names are lower-case, so the wanted name is lowered once and compared exactly; with
    // duplicates the first match wins.
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& [n, v] : headers)
        if (n == key) return v;
    return {};
}

AsyncHttpRequest::AsyncHttpRequest(std::string url, std::optional<std::int64_t> rangeFrom, Handlers handlers,
                                   int readTimeoutMs)
    : _url(std::move(url)), _rangeFrom(rangeFrom), _handlers(std::move(handlers)), _readTimeoutMs(readTimeoutMs) {}

bool AsyncHttpRequest::_Start(ThreadPool& pool) {
    // The queued lambda holds this pointer, so the caller may drop its own while the work is
    // pending.
    auto self = shared_from_this();
    // Set before Post, because the pool thread could run and finish the request before Post
    // returns.
    _inFlight.emplace();
    if (pool.Post([self] { self->_Run(); })) return true;
    // A refused request never runs, so onEnd is not called and the false result is the only
    // notice.
    _inFlight.reset();
    return false;
}

void AsyncHttpRequest::Abort() {
    std::lock_guard<std::mutex> lock(_mutex);
    _abortRequested = true;
    if (_stream) _stream->Abort();
}

void AsyncHttpRequest::_Run() {
    HttpStream* stream = nullptr;
    try {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Checked under the same lock that publishes _stream: an earlier Abort is seen here,
            // and a later one finds the stream to abort.
            if (_abortRequested) throw WebError(WebErrorStatus::RequestCanceled, "The request was aborted", kSource);
            _stream = std::make_unique<HttpStream>(_url, _rangeFrom, kSource);
            // The raw pointer allows waiting without the lock, so Abort can get in. It stays valid
            // because only _End, later on this same thread, takes the stream away.
            stream = _stream.get();
        }
        stream->WaitForHead(_readTimeoutMs);
        const auto& head = stream->Head();
        if (head.status >= 400) throw WebError::ForStatus(head.status, head.reason, kSource);

        ResponseInfo info;
        info.statusCode = head.status;
        info.statusDescription = head.reason.empty() ? WebError::StandardReason(head.status) : head.reason;
        info.contentLength = stream->ContentLength();
        info.headers = head.headers;
        if (_handlers.onResponse) CallHandler([&] { _handlers.onResponse(info); });
        IoActivity::Signal();

        std::uint8_t piece[kPieceSize];
        for (;;) {
            const std::size_t n = stream->Read(piece, sizeof(piece), _readTimeoutMs);
            if (n == 0) break;
            // The span points into a buffer that the next read overwrites, so a handler must copy
            // what it wants to keep.
            if (_handlers.onPiece) CallHandler([&] { _handlers.onPiece(std::span<const std::uint8_t>(piece, n)); });
            IoActivity::Signal();
        }
        _End(nullptr);
    } catch (const WebError& e) {
        _End(&e);
    } catch (const std::exception& e) {
        const WebError error(WebErrorStatus::UnknownError, e.what(), kSource);
        _End(&error);
    }
}

void AsyncHttpRequest::_End(const WebError* error) {
    std::unique_ptr<HttpStream> gone;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Moved out under the lock but destroyed after it, so a late Abort finds no stream and
        // does not wait for the close.
        gone = std::move(_stream);
    }
    gone.reset();  // the connection closes before the caller hears of the end
    if (_handlers.onEnd) Guarded([&] { _handlers.onEnd(error); });
    // Pairs with the acquire load in IsFinished: a thread that sees true also sees what onEnd
    // wrote.
    _finished.store(true, std::memory_order_release);
    _inFlight.reset();  // after onEnd: a frame woken by it sees the end
}

}  // namespace engine
