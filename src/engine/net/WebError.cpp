/*
 * Turns failure kinds and HTTP status codes into text and builds the error for an HTTP error
 * answer. ForStatus takes its fallback description from StandardReason; the string tables return
 * literals, so their pointers stay valid for the whole program.
 */
#include "engine/net/WebError.h"

namespace engine {

const char* WebError::StatusName(WebErrorStatus status) {
    // There is no default case, so a compiler can warn when a new enumerator has no name here.
    switch (status) {
        case WebErrorStatus::NameResolutionFailure: return "NameResolutionFailure";
        case WebErrorStatus::ConnectFailure: return "ConnectFailure";
        case WebErrorStatus::SendFailure: return "SendFailure";
        case WebErrorStatus::ReceiveFailure: return "ReceiveFailure";
        case WebErrorStatus::Timeout: return "Timeout";
        case WebErrorStatus::ProtocolError: return "ProtocolError";
        case WebErrorStatus::SecureChannelFailure: return "SecureChannelFailure";
        case WebErrorStatus::TrustFailure: return "TrustFailure";
        case WebErrorStatus::RequestCanceled: return "RequestCanceled";
        case WebErrorStatus::UnsupportedUrl: return "UnsupportedUrl";
        case WebErrorStatus::UnknownError: return "UnknownError";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "UnknownError";
}

// Covers error statuses only; a success or redirect code such as 200 yields "", just as an unknown
// one does.
const char* WebError::StandardReason(int s) {
    switch (s) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 402: return "Payment Required";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 406: return "Not Acceptable";
        case 407: return "Proxy Authentication Required";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 410: return "Gone";
        case 411: return "Length Required";
        case 412: return "Precondition Failed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 417: return "Expectation Failed";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        case 505: return "HTTP Version Not Supported";
        default: return "";
    }
}

// ForStatus(404, "", source) gives the message "The remote server returned an error: (404) Not
// Found." With an unknown code such as 599 and no description it ends in "(599)."
WebError WebError::ForStatus(int httpStatus, std::string description, std::string source) {
    if (description.empty()) description = StandardReason(httpStatus);
    std::string message = "The remote server returned an error: (" + std::to_string(httpStatus) + ")";
    if (!description.empty()) message += " " + description;
    message += ".";
    // The description is moved only here, after the message has been built from it.
    return WebError(WebErrorStatus::ProtocolError, message, std::move(source), httpStatus, std::move(description));
}

}  // namespace engine
