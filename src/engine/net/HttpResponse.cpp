/*
 * Wraps a stream whose head has arrived. Status, description and length are copied out at
 * construction and outlast Close, while headers and body need the live stream.
 */
#include "engine/net/HttpResponse.h"

#include "engine/net/HttpStream.h"
#include "engine/net/ObjectDisposedError.h"

namespace engine {

HttpResponse::HttpResponse(std::unique_ptr<HttpStream> stream, int readTimeoutMs)
    : _stream(std::move(stream)), _readTimeoutMs(readTimeoutMs) {
    const auto& head = _stream->Head();
    _statusCode = head.status;
    // HTTP/2 sends no reason text, so the standard one for the status stands in.
    _statusDescription = head.reason.empty() ? WebError::StandardReason(head.status) : head.reason;
    _contentLength = _stream->ContentLength();
}

HttpResponse::~HttpResponse() { Close(); }

std::string HttpResponse::GetHeader(std::string_view name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _stream ? _stream->Head().Get(name) : std::string();
}

std::size_t HttpResponse::Read(std::span<std::uint8_t> buffer) {
    // Takes no lock: Read may block for long, and Abort needs the mutex meanwhile to wake it. Only
    // Close, on this same thread, changes the pointer.
    if (!_stream) throw ObjectDisposedError("HttpResponse");
    return _stream->Read(buffer.data(), buffer.size(), _readTimeoutMs);
}

void HttpResponse::Close() {
    std::unique_ptr<HttpStream> gone;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        gone = std::move(_stream);
    }
    // Destroyed outside the lock; Abort can no longer reach it.
}

void HttpResponse::Abort() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stream) _stream->Abort();
}

bool HttpResponse::IsClosed() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _stream == nullptr;
}

}  // namespace engine
