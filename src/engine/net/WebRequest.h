#pragma once
// WebRequest: an engine web request (GET, POST, texture and audio downloads) for game code.
//
// Build one with a factory, adjust it (headers, timeout), then SendWebRequest(): the transfer
// runs in the engine's shared curl multi handle, which a frame hook polls once per frame on
// the main thread, so any number of requests are in flight at once and results appear
// between frames, never during the call that sent them. Frame tasks wait with
// `co_await request->SendWebRequest()`.
//
// Schemes: http:// and https:// go to the network (verification always on, TlsPolicy);
// file:// URLs (also the package directory in its URL form) are read from disk. Outcomes:
// - no connection, a broken transfer, an unreadable file, an unsupported URL, Abort:
//   IsNetworkError(), with the reason in Error();
// - an answer with an HTTP error status (404): not a network error; IsHttpError(), the body
//   is delivered as for a success and Error() names the status;
// - success: Error() empty. A body its handler cannot decode (no image) keeps Error() set.
// There is no time-out unless `timeout` is set. A file:// read succeeds with code 200.
//
// Ownership: shared_ptr; the engine holds a request while it is in flight. When the engine
// that ran a request is destroyed the request is dropped unfinished: it never completes.
// Threading: main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/IoActivity.h"
#include "engine/net/AudioType.h"
#include "engine/net/CurlSupport.h"
#include "engine/net/DownloadHandler.h"

struct curl_slist;

namespace engine {

class WWWForm;
class WebRequestAsyncOperation;
class WebRequestManager;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    // A non-empty text is form-encoded (UrlEncode) and sent as
    // "application/x-www-form-urlencoded"; an empty one sends no body.
    static std::shared_ptr<WebRequest> Post(const std::string& url, const std::string& postData);
    static std::shared_ptr<WebRequest> Post(const std::string& url, std::vector<std::uint8_t> body,
                                            const std::string& contentType);
    // The form's own encoding and content type.
    static std::shared_ptr<WebRequest> PostForm(const std::string& url, const WWWForm& form);
    // nonReadable: the texture is marked as not readable by scripts.
    static std::shared_ptr<WebRequest> GetTexture(const std::string& url, bool nonReadable = false);
    static std::shared_ptr<WebRequest> GetAudioClip(const std::string& url, AudioType audioType);

    // method: GET, POST, PUT, DELETE or HEAD (others throw std::invalid_argument). A null
    // handler gets a plain DownloadHandler.
    WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> handler = nullptr);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Seconds the whole transfer may take; 0 means no limit. Read when sending.
    int timeout = 0;

    // Before sending. A name that is no header token, or a value holding CR, LF or NUL,
    // throws std::invalid_argument.
    void SetRequestHeader(const std::string& name, const std::string& value);
    // Before sending: the body and its Content-Type ("" leaves the type unset).
    void SetBody(std::vector<std::uint8_t> body, const std::string& contentType);

    // Starts the transfer. A second call logs an error and changes nothing.
    std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
    // Ends the request at once as a network error "Request aborted" (when not done yet).
    void Abort();

    const std::string& Url() const { return _url; }
    const std::string& Method() const { return _method; }
    bool IsDone() const { return _state == State::Done; }
    bool IsNetworkError() const { return _networkError; }
    bool IsHttpError() const { return _responseCode >= 400; }
    // The HTTP status of the final answer; 0 when none arrived.
    long ResponseCode() const { return _responseCode; }
    const std::string& Error() const { return _error; }
    // A header of the final answer (case-insensitive); "" when absent.
    std::string GetResponseHeader(std::string_view name) const { return _head.Get(name); }
    // 0..1 of the body; 1 when done.
    float DownloadProgress() const;
    std::uint64_t DownloadedBytes() const { return _handler->Data().size(); }
    const std::shared_ptr<DownloadHandler>& GetDownloadHandler() const { return _handler; }

private:
    friend class WebRequestManager;
    enum class State { Created, Sent, Done, Dropped };

    static std::size_t _OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t _OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    // Builds the curl handle; "" or why the URL cannot be fetched.
    std::string _PrepareNetwork();
    // Completion paths, called by the manager on the main thread.
    void _FinishNetwork(int curlCode);
    void _FinishLocal();
    void _Fail(const std::string& message);
    void _Drop();
    void _ReleaseCurl();

    std::string _url;
    std::string _method;
    std::shared_ptr<DownloadHandler> _handler;
    std::vector<std::uint8_t> _body;
    curl_slist* _headers = nullptr;
    bool _hasBody = false;
    std::string _localPath;      // file:// requests
    std::string _pendingFailure; // a request that cannot start fails at the next poll
    void* _easy = nullptr;       // CURL*
    char _errorBuffer[256] = {};
    curlsupport::ResponseHead _head;
    State _state = State::Created;
    int _sentFrame = 0;
    bool _transferEnded = false;  // curl is through; reported at the next due poll
    std::optional<IoActivity::Pending> _ioPending;  // while curl transfers
    int _transferResult = 0;      // its CURLcode
    bool _networkError = false;
    long _responseCode = 0;
    std::string _error;
};

}  // namespace engine
