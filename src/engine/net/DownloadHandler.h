#pragma once
// DownloadHandler: receives the body of a web request and turns it into a result.
//
// The base keeps the raw bytes (Data) and their text (Text: UTF-8, a leading byte-order mark
// dropped). Subclasses decode the body once it is complete (a texture, an audio clip); they
// decode only answers that succeeded (no network error, status below 400).
//
// Ownership: the WebRequest owns its handler (shared_ptr, so results outlive the request).
// Threading: main thread only; the request appends while the frame hook polls.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class DownloadHandler {
public:
    virtual ~DownloadHandler() = default;

    // The body received so far (whole once the request is done).
    const std::vector<std::uint8_t>& Data() const { return _data; }
    std::string Text() const;
    bool IsDone() const { return _done; }

    // Called by the request: body bytes as they arrive, then the end of the answer.
    void Receive(const std::uint8_t* bytes, std::size_t count) { _data.insert(_data.end(), bytes, bytes + count); }
    // succeeded: no network error and a status below 400. Returns "" or why decoding failed.
    std::string Complete(bool succeeded);

protected:
    // Decodes the complete body; returns "" or the reason it could not be decoded.
    virtual std::string Decode() { return {}; }

private:
    std::vector<std::uint8_t> _data;
    bool _done = false;
};

}  // namespace engine
