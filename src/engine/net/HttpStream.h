#pragma once
// HttpStream: one GET whose body is pulled by the caller, for the HTTP client.
//
// A curl easy handle runs in a multi handle of its own and is driven only while the caller
// waits (WaitForHead, Read): received bytes are buffered up to kBufferLimit, past which the
// transfer pauses until Read drains it, so a large body never piles up in memory. Abort()
// from any thread wakes a waiting caller, which then fails with RequestCanceled.
//
// Threading: WaitForHead and Read from one thread at a time; Abort from any thread while the
// stream is alive. Internal to the net layer.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/CurlSupport.h"

typedef void CURLM;

namespace engine {

class HttpStream {
public:
    static constexpr std::size_t kBufferLimit = 256 * 1024;
    static constexpr std::size_t kReceiveSize = 256 * 1024;  // one receive from the network

    // rangeFrom sends "Range: bytes=N-" (also for 0). Nothing is sent before WaitForHead.
    HttpStream(const std::string& url, std::optional<std::int64_t> rangeFrom, std::string source);
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // Drives the transfer until the final response head arrived. timeoutMs < 0: no limit.
    // Throws WebError: network failures, Timeout, RequestCanceled. HTTP error statuses are
    // not thrown here (see Head()).
    void WaitForHead(int timeoutMs);
    const curlsupport::ResponseHead& Head() const { return _head; }
    // Content-Length of the answer, -1 when unknown.
    std::int64_t ContentLength() const;

    // Up to `capacity` body bytes; blocks until some arrive. 0 at the end of the body. A
    // stall of more than stallTimeoutMs (< 0: no limit) or a broken transfer throws WebError.
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity, int stallTimeoutMs);

    void Abort();
    bool IsAborted() const { return _aborted.load(std::memory_order_acquire); }

private:
    static std::size_t _OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t _OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    // One perform plus a wait of at most waitMs for activity.
    void _Step(int waitMs);
    [[noreturn]] void _ThrowResult();
    [[noreturn]] void _ThrowCanceled();

    std::string _source;
    CURL* _easy = nullptr;
    CURLM* _multi = nullptr;
    char _errorBuffer[256];
    curlsupport::ResponseHead _head;
    std::vector<std::uint8_t> _buffer;
    std::size_t _bufferPos = 0;
    bool _paused = false;
    bool _started = false;
    bool _finished = false;
    int _result = 0;  // CURLcode once finished
    std::atomic<bool> _aborted{false};
};

}  // namespace engine
