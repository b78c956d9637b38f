/*
 * Starts GETs in two styles. Get drives an HttpStream on the calling thread until the head is in,
 * then hands the stream to an HttpResponse for the body. GetAsync wraps the work in a request
 * object and queues it on a pool; GetRangeAsync is the same with an offset.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/HttpStream.h"
#include "engine/net/ThreadPool.h"

namespace engine {

namespace {
const char* kSource = "HttpClient.Get";
}

std::unique_ptr<HttpResponse> HttpClient::Get(const std::string& url, int responseTimeoutMs, const Options& options) {
    auto stream = std::make_unique<HttpStream>(url, options.rangeFrom, kSource);
    stream->WaitForHead(responseTimeoutMs);
    const auto& head = stream->Head();
    // Throwing destroys the stream, which ends the transfer, so the body of an error answer is not
    // available to the caller.
    if (head.status >= 400) throw WebError::ForStatus(head.status, head.reason, kSource);
    return std::unique_ptr<HttpResponse>(new HttpResponse(std::move(stream), options.readTimeoutMs));
}

std::shared_ptr<AsyncHttpRequest> HttpClient::GetAsync(const std::string& url, AsyncHttpRequest::Handlers handlers,
                                                       const Options& options, ThreadPool* pool) {
    std::shared_ptr<AsyncHttpRequest> request(
        new AsyncHttpRequest(url, options.rangeFrom, std::move(handlers), options.readTimeoutMs));
    // A refused start still ends through _End, so the caller gets a request object either way.
    if (!request->_Start(pool ? *pool : ThreadPool::Shared())) {
        const WebError error(WebErrorStatus::RequestCanceled, "the thread pool no longer takes work",
                             "HttpClient.GetAsync");
        request->_End(&error);
    }
    return request;
}

std::shared_ptr<AsyncHttpRequest> HttpClient::GetRangeAsync(const std::string& url, std::int64_t offset,
                                                            AsyncHttpRequest::Handlers handlers, ThreadPool* pool) {
    Options options;
    options.rangeFrom = offset;
    return GetAsync(url, std::move(handlers), options, pool);
}

}  // namespace engine
