#pragma once
// HttpClient: the platform HTTP client (the hot-update downloader's transport).
//
// Unlike web requests, an HTTP error status is a failure here: WebError(ProtocolError) with
// the status code and its description. Redirects are followed; only http and https are
// spoken; HTTPS always verifies the server (TlsPolicy, including its process-wide validation
// callback).
//
// Get is synchronous: it blocks the caller until the response head arrived, the response
// time-out passed (WebError Timeout) or the request failed; the body is then pulled with
// HttpResponse::Read, streaming (never held whole in memory). GetAsync runs on a thread pool
// and calls back (AsyncHttpRequest). Reads of either kind give up after readTimeoutMs without
// any data (a stalled server), 5 minutes by default.
//
// Threading: safe from any thread; a Get blocks only its caller.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/AsyncHttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/WebError.h"

namespace engine {

class ThreadPool;

struct HttpGetOptions {
    // Sends "Range: bytes=N-" (also for 0). A server may ignore it and send everything.
    std::optional<std::int64_t> rangeFrom;
    int readTimeoutMs = 300000;  // without any data; < 0: no limit
};

class HttpClient {
public:
    using Options = HttpGetOptions;

    // Throws WebError. responseTimeoutMs < 0 waits without limit.
    static std::unique_ptr<HttpResponse> Get(const std::string& url, int responseTimeoutMs, const Options& options = {});

    // Starts a GET on the pool (ThreadPool::Shared() when null). When the pool no longer
    // takes work, onEnd(RequestCanceled) runs at once on the calling thread.
    static std::shared_ptr<AsyncHttpRequest> GetAsync(const std::string& url, AsyncHttpRequest::Handlers handlers,
                                                      const Options& options = {}, ThreadPool* pool = nullptr);
    // GetAsync with a range from offset to the end of the file.
    static std::shared_ptr<AsyncHttpRequest> GetRangeAsync(const std::string& url, std::int64_t offset,
                                                           AsyncHttpRequest::Handlers handlers, ThreadPool* pool = nullptr);
};

}  // namespace engine
