#pragma once
// AsyncHttpRequest: a GET running on a thread pool that hands its answer over in callbacks.
//
// Made by HttpClient::GetAsync. On a pool thread the request connects and waits for the head;
// an HTTP error status (400 and above) ends it with WebError(ProtocolError). Otherwise
// onResponse gets the head, then onPiece gets the body in order, in pieces of at most
// kPieceSize bytes, and onEnd(nullptr) follows the last one. Any failure (network, stall past
// the read time-out, Abort) ends it with onEnd(&error) instead. onEnd is called exactly once.
// All callbacks of one request run on pool threads, one at a time, each finished before the
// next begins (so they need no lock among themselves). A callback that throws is logged and
// ends the request with a WebError whose source is "callback".
//
// Ownership: shared_ptr; the pool work keeps the request alive until onEnd returned.
// Threading: Abort and IsFinished are safe from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/IoActivity.h"
#include "engine/net/WebError.h"

namespace engine {

class HttpStream;
class ThreadPool;

class AsyncHttpRequest : public std::enable_shared_from_this<AsyncHttpRequest> {
public:
    static constexpr std::size_t kPieceSize = 3072;

    struct ResponseInfo {
        int statusCode = 0;
        std::string statusDescription;
        std::int64_t contentLength = -1;  // -1 when the server sent none
        std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
        std::string Header(std::string_view name) const;
    };
    struct Handlers {
        std::function<void(const ResponseInfo&)> onResponse;
        std::function<void(std::span<const std::uint8_t>)> onPiece;
        std::function<void(const WebError* error)> onEnd;
    };

    // Ends the request: a blocked wait wakes and onEnd gets RequestCanceled (unless the
    // request already ended). Idempotent.
    void Abort();
    // True once onEnd has returned.
    bool IsFinished() const { return _finished.load(std::memory_order_acquire); }
    const std::string& Url() const { return _url; }

private:
    friend class HttpClient;
    AsyncHttpRequest(std::string url, std::optional<std::int64_t> rangeFrom, Handlers handlers, int readTimeoutMs);
    // Queues the work; false when the pool refused it.
    bool _Start(ThreadPool& pool);
    void _Run();
    void _End(const WebError* error);

    std::string _url;
    std::optional<std::int64_t> _rangeFrom;
    Handlers _handlers;
    int _readTimeoutMs;
    std::mutex _mutex;                    // guards _stream and _abortRequested
    std::unique_ptr<HttpStream> _stream;  // alive while the transfer runs
    bool _abortRequested = false;
    std::atomic<bool> _finished{false};
    std::optional<IoActivity::Pending> _inFlight;  // from _Start until onEnd returned
};

}  // namespace engine
