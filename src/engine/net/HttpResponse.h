#pragma once
// HttpResponse: the answer of a synchronous HttpClient::Get, with its body still to be read.
//
// Read blocks until body bytes arrive and returns at most the buffer's size; 0 marks the end
// of the body. A transfer that breaks, or stalls past the read time-out, throws WebError.
// Close ends the transfer (an unread rest is dropped); it is idempotent, and Read after it
// throws ObjectDisposedError. Destruction closes.
//
// Threading: Read and Close on the thread that owns the response; Abort from any thread
// wakes a blocked Read, which then throws WebError(RequestCanceled).
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class HttpStream;

class HttpResponse {
public:
    ~HttpResponse();
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    int StatusCode() const { return _statusCode; }
    const std::string& StatusDescription() const { return _statusDescription; }
    // The first header of that name (case-insensitive); "" when absent.
    std::string GetHeader(std::string_view name) const;
    // From Content-Length; -1 when the server sent none.
    std::int64_t ContentLength() const { return _contentLength; }

    std::size_t Read(std::span<std::uint8_t> buffer);
    void Close();
    void Abort();
    bool IsClosed() const;

private:
    friend class HttpClient;
    HttpResponse(std::unique_ptr<HttpStream> stream, int readTimeoutMs);

    mutable std::mutex _mutex;             // guards the _stream pointer against Abort
    std::unique_ptr<HttpStream> _stream;   // null once closed
    int _readTimeoutMs;
    int _statusCode = 0;
    std::string _statusDescription;
    std::int64_t _contentLength = -1;
};

}  // namespace engine
