/*
 * Carries one web request from set-up to its result. SendWebRequest sorts the URL by scheme,
 * prepares a curl handle or a local path, and hands the request to WebRequestManager, which later
 * calls a completion path. During a transfer the curl callbacks feed the body to the handler and
 * the header lines to the response head. State moves from Created to Sent and then to Done or
 * Dropped; headers and body are accepted only in Created, and the completion paths set Done last,
 * after the error and the handler's result are in place.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <strings.h>

#include "engine/core/Time.h"
#include "engine/net/DownloadHandlerAudioClip.h"
#include "engine/net/DownloadHandlerTexture.h"
#include "engine/net/UrlEncode.h"
#include "engine/net/WWWForm.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "engine/net/WebRequestManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

// Accepts the characters HTTP allows in a header name: "X-Id" passes, while "X Id" and "X:Id"
// fail. The unsigned loop variable matters, as std::isalnum is undefined for negative values.
bool IsToken(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s) {
        if (std::isalnum(c)) continue;
        if (std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) == std::string_view::npos) return false;
    }
    return true;
}

bool IsHeaderValue(const std::string& s) {
    // The length of 3 is given so that the NUL counts as one of the characters searched for
    // instead of ending the literal.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

std::string Scheme(const std::string& url) {
    const auto pos = url.find("://");
    if (pos == std::string::npos) return {};
    std::string scheme = url.substr(0, pos);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) { return std::make_shared<WebRequest>(url, "GET"); }

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, const std::string& postData) {
    auto r = std::make_shared<WebRequest>(url, "POST");
    if (!postData.empty()) {
        // The text is encoded as a whole, including its separators: "a=1" is sent as "a%3D1". Use
        // PostForm for name and value pairs.
        const std::string encoded = UrlEncode(postData);
        r->SetBody(std::vector<std::uint8_t>(encoded.begin(), encoded.end()), std::string(kFormUrlEncodedContentType));
    }
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(const std::string& url, std::vector<std::uint8_t> body,
                                             const std::string& contentType) {
    auto r = std::make_shared<WebRequest>(url, "POST");
    r->SetBody(std::move(body), contentType);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(const std::string& url, const WWWForm& form) {
    auto r = std::make_shared<WebRequest>(url, "POST");
    r->SetBody(form.Data(), form.ContentType());
    return r;
}

std::shared_ptr<WebRequest> WebRequest::GetTexture(const std::string& url, bool nonReadable) {
    return std::make_shared<WebRequest>(url, "GET", std::make_shared<DownloadHandlerTexture>(!nonReadable));
}

std::shared_ptr<WebRequest> WebRequest::GetAudioClip(const std::string& url, AudioType audioType) {
    return std::make_shared<WebRequest>(url, "GET", std::make_shared<DownloadHandlerAudioClip>(url, audioType));
}

WebRequest::WebRequest(std::string url, std::string method, std::shared_ptr<DownloadHandler> handler)
    : _url(std::move(url)), _method(std::move(method)), _handler(std::move(handler)) {
    static const char* kMethods[] = {"GET", "POST", "PUT", "DELETE", "HEAD"};
    // The comparison is case-sensitive, so "get" throws.
    if (std::none_of(std::begin(kMethods), std::end(kMethods), [&](const char* m) { return _method == m; }))
        throw std::invalid_argument("WebRequest: unsupported method \"" + _method + "\"");
    // From here on _handler is never null, which the callbacks and completion paths rely on.
    if (!_handler) _handler = std::make_shared<DownloadHandler>();
}

WebRequest::~WebRequest() { _ReleaseCurl(); }

// The checks come before the state test, so a malformed name or value throws even after sending,
// whereas a valid header set too late is only logged.
void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (!IsToken(name)) throw std::invalid_argument("WebRequest: \"" + name + "\" is no header name");
    if (!IsHeaderValue(value)) throw std::invalid_argument("WebRequest: the value of header " + name + " holds a line break");
    if (_state != State::Created) {
        Log::Errorf("WebRequest: header {} set after the request was sent to {}", name, _url);
        return;
    }
    // curl copies the string, so the temporary may go away after the call.
    _headers = curl_slist_append(_headers, (name + ": " + value).c_str());
}

void WebRequest::SetBody(std::vector<std::uint8_t> body, const std::string& contentType) {
    if (_state != State::Created) {
        Log::Errorf("WebRequest: body set after the request was sent to {}", _url);
        return;
    }
    _body = std::move(body);
    _hasBody = true;
    if (!contentType.empty()) SetRequestHeader("Content-Type", contentType);
}

// With 250 bytes received of an announced 1000 this gives 0.25. Without a usable Content-Length it
// stays 0 until the request is done, and the cap holds it at 1 if more bytes arrive than
// announced.
float WebRequest::DownloadProgress() const {
    if (IsDone()) return 1.0f;
    long long total = -1;
    const std::string length = _head.Get("content-length");
    if (!length.empty()) total = std::atoll(length.c_str());
    if (total <= 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(static_cast<double>(DownloadedBytes()) / static_cast<double>(total)));
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::SendWebRequest() {
    // Created before the state check so that a repeated call still returns an operation for this
    // request. shared_from_this needs the request to be owned by a shared_ptr.
    auto op = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
    if (_state != State::Created) {
        Log::Errorf("WebRequest: {} was already sent", _url);
        return op;
    }
    _state = State::Sent;
    _sentFrame = Time::frameCount;
    const std::string scheme = Scheme(_url);
    if (scheme == "file") {
        auto path = Paths::FileUrlToPath(_url);
        if (path) _localPath = *path;
        else _pendingFailure = "Malformed file URL: " + _url;
    } else if (scheme == "http" || scheme == "https") {
        // An empty result means the handle is ready; anything else is the reason for failure.
        _pendingFailure = _PrepareNetwork();
    } else {
        _pendingFailure = "Unsupported URL: " + _url;
    }
    std::string error;
    // Requests with a pending failure are started too, so that they fail later through the normal
    // completion path, not inside this call. Only a refusal by the manager fails the request right
    // here.
    if (!WebRequestManager::Instance().Start(shared_from_this(), error)) {
        Log::Errorf("WebRequest: {}: {}", _url, error);
        _Fail(error);
    }
    return op;
}

std::string WebRequest::_PrepareNetwork() {
    curlsupport::GlobalInit();
    CURL* easy = curl_easy_init();
    if (!easy) return "the HTTP library could not start a transfer";
    _easy = easy;
    curlsupport::ApplyCommon(easy, _url, _errorBuffer, false);
    // curl keeps plain pointers to this object, here and for both callbacks, so the request must
    // outlive the handle; the destructor releases the handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::_OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::_OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (timeout > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout));
    if (_method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (_method == "POST" || _hasBody) {
        // CURLOPT_CUSTOMREQUEST replaces only the verb, so a PUT with a body is sent the way a
        // POST is, under the name PUT.
        if (_method == "POST") curl_easy_setopt(easy, CURLOPT_POST, 1L);
        else curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, _method.c_str());
        // The body outlives the transfer (it is ours), so curl need not copy it.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
        // An empty body passes "" because with a null pointer curl would ask its read callback for
        // the data. The size set above lets the body contain NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _body.empty() ? "" : reinterpret_cast<const char*>(_body.data()));
    } else if (_method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, _method.c_str());
    }
    // curl would announce a form type for a body without one and wait for 100-continue.
    if (_method == "POST" || _hasBody) {
        bool hasType = false;
        for (curl_slist* h = _headers; h; h = h->next)
            if (strncasecmp(h->data, "Content-Type:", 13) == 0) hasType = true;
        // A header name with nothing after the colon tells curl to leave out the header it would
        // add itself; the "Expect:" entry works the same way.
        if (!hasType) _headers = curl_slist_append(_headers, "Content-Type:");
        _headers = curl_slist_append(_headers, "Expect:");
    }
    // curl does not copy this list, so it has to live until the transfer is over.
    if (_headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headers);
    return {};
}

std::size_t WebRequest::_OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    r->_handler->Receive(reinterpret_cast<const std::uint8_t*>(data), n);
    // Any other count would make curl abort the transfer with a write error.
    return n;
}

// curl passes one complete header line per call, without a terminating NUL, hence the view with an
// explicit length.
std::size_t WebRequest::_OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<WebRequest*>(self);
    const std::size_t n = size * count;
    r->_head.OnLine(std::string_view(data, n));
    return n;
}

void WebRequest::_FinishNetwork(int curlCode) {
    long code = 0;
    // Must be read before the handle is released. The code stays 0 if no answer arrived.
    curl_easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &code);
    _responseCode = code;
    if (curlCode != CURLE_OK) {
        _networkError = true;
        _error = curlsupport::MessageFor(curlCode, _errorBuffer);
        _handler->Complete(false);
    } else {
        const bool httpError = code >= 400;
        if (httpError) {
            // HTTP/2 answers carry no reason phrase, so the standard one fills in: 404 gives
            // "HTTP/1.1 404 Not Found". The "HTTP/1.1" prefix is fixed text, not the protocol in
            // use.
            const std::string reason = _head.reason.empty() ? WebError::StandardReason(static_cast<int>(code)) : _head.reason;
            _error = "HTTP/1.1 " + std::to_string(code) + (reason.empty() ? "" : " " + reason);
        }
        // An HTTP error still counts as a finished transfer, so _networkError stays false. A
        // decode error replaces the status text in _error.
        const std::string decodeError = _handler->Complete(!httpError);
        if (!decodeError.empty()) {
            _error = decodeError;
            Log::Warningf("WebRequest: {}: {}", _url, decodeError);
        }
    }
    _ReleaseCurl();
    _state = State::Done;
}

void WebRequest::_FinishLocal() {
    // Also the exit for requests that could not be prepared, including network ones, so this test
    // has to come before the file is read.
    if (!_pendingFailure.empty()) {
        _Fail(_pendingFailure);
        return;
    }
    auto bytes = Files::ReadAllBytes(_localPath);
    if (!bytes) {
        _Fail("Cannot read " + _localPath + ": " + Files::LastError());
        return;
    }
    // Set only after the read succeeded; a failed read leaves the code at 0. The whole file then
    // reaches the handler as a single block.
    _responseCode = 200;
    _handler->Receive(bytes->data(), bytes->size());
    const std::string decodeError = _handler->Complete(true);
    if (!decodeError.empty()) {
        _error = decodeError;
        Log::Warningf("WebRequest: {}: {}", _url, decodeError);
    }
    _state = State::Done;
}

// Shared end for failures outside a curl result. It leaves _responseCode as it was and completes
// the handler unsuccessfully before the state becomes Done.
void WebRequest::_Fail(const std::string& message) {
    _networkError = true;
    _error = message;
    _handler->Complete(false);
    _ReleaseCurl();
    _state = State::Done;
}

// Unlike _Fail, this neither completes the handler nor sets an error, and IsDone stays false.
void WebRequest::_Drop() {
    _ReleaseCurl();
    _state = State::Dropped;
}

void WebRequest::Abort() {
    if (_state == State::Done || _state == State::Dropped) return;
    // Removal comes first because _Fail frees the curl handle, which must have left the multi
    // handle by then. A request not yet sent is unknown to the manager and only fails.
    if (_state == State::Sent) WebRequestManager::Instance().Remove(this);
    _Fail("Request aborted");
}

// The handle goes before the header list it refers to. Clearing both pointers makes repeated calls
// harmless, as when the destructor runs after completion.
void WebRequest::_ReleaseCurl() {
    if (_easy) {
        curl_easy_cleanup(static_cast<CURL*>(_easy));
        _easy = nullptr;
    }
    if (_headers) {
        curl_slist_free_all(_headers);
        _headers = nullptr;
    }
}

}  // namespace engine
