#pragma once
// WebError: why a request of the HTTP client failed.
//
// status says what kind of failure it was; ProtocolError means the server answered with an
// HTTP error status, given with its code and description (the reason phrase, or the standard
// one when the server sent none). source names the operation that failed, or "callback" when
// a caller's callback threw. what() is a readable message. Threading: a value type; copies
// share nothing, so one can be handed to another thread.
#include <exception>
#include <string>

namespace engine {

enum class WebErrorStatus {
    NameResolutionFailure,
    ConnectFailure,
    SendFailure,
    ReceiveFailure,
    Timeout,
    ProtocolError,        // an HTTP error status (400 and above)
    SecureChannelFailure, // the TLS handshake failed
    TrustFailure,         // the server certificate was refused
    RequestCanceled,      // aborted or closed by the caller
    UnsupportedUrl,
    UnknownError,
};

class WebError : public std::exception {
public:
    WebError(WebErrorStatus status, std::string message, std::string source, int httpStatusCode = 0,
             std::string httpStatusDescription = {})
        : _message(std::move(message)), _status(status), _source(std::move(source)), _httpStatusCode(httpStatusCode),
          _httpStatusDescription(std::move(httpStatusDescription)) {}

    const char* what() const noexcept override { return _message.c_str(); }
    WebErrorStatus Status() const { return _status; }
    // The status as its enumerator name ("ConnectFailure").
    const char* StatusName() const { return StatusName(_status); }
    static const char* StatusName(WebErrorStatus status);
    const std::string& Source() const { return _source; }
    // 0 unless Status() is ProtocolError.
    int HttpStatusCode() const { return _httpStatusCode; }
    const std::string& HttpStatusDescription() const { return _httpStatusDescription; }

    // The standard reason phrase of an HTTP status ("Not Found"), "" when unknown.
    static const char* StandardReason(int httpStatus);
    // The error for an answer with an HTTP error status.
    static WebError ForStatus(int httpStatus, std::string description, std::string source);

private:
    std::string _message;
    WebErrorStatus _status;
    std::string _source;
    int _httpStatusCode;
    std::string _httpStatusDescription;
};

}  // namespace engine
