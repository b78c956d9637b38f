/*
 * Holds the libcurl groundwork for the net layer's transfers. A transfer calls GlobalInit, then
 * ApplyCommon on its easy handle, and feeds each header line to a ResponseHead. Once curl reports
 * a result, StatusFor and MessageFor turn a failure into the parts of a WebError.
 */
#include "engine/net/CurlSupport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/net/TlsPolicy.h"

namespace engine::curlsupport {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would give where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}
}  // namespace

void GlobalInit() {
    // Concurrent first callers wait here until the initialisation has finished, so none gets to
    // create a handle too early.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void ApplyCommon(CURL* easy, const std::string& url, char* errorBuffer, bool consultValidationCallback) {
    // curl keeps this pointer instead of copying the text, so the buffer must outlive its use by
    // the handle. It starts empty because MessageFor takes an empty buffer to mean that there is
    // no detail.
    errorBuffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    // Without this curl may use signals for name look-up time-outs, which does not work with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Gamehost");
    TlsPolicy::Configure(easy, consultValidationCallback);
}

void ResponseHead::OnLine(std::string_view line) {
    if (line.substr(0, 5) == "HTTP/") {
        // A new head: an interim answer or a redirect being followed is forgotten.
        status = 0;
        reason.clear();
        headers.clear();
        _hasLocation = false;
        // "HTTP/1.1 404 Not Found" gives status 404 and reason "Not Found"; "HTTP/2 200" leaves
        // the reason empty.
        const auto sp = line.find(' ');
        if (sp != std::string_view::npos) {
            std::string_view rest = line.substr(sp + 1);
            int code = 0;
            std::size_t i = 0;
            while (i < rest.size() && i < 3 && std::isdigit(static_cast<unsigned char>(rest[i]))) code = code * 10 + (rest[i++] - '0');
            status = code;
            reason = std::string(Trim(rest.substr(i)));
        }
        return;
    }
    // A blank line ends a head, but not always the final one. A 302 with a Location is skipped
    // because ApplyCommon makes curl follow it, and the next status line resets everything; a 302
    // without one is itself the answer. If following were turned off, such a head would never
    // become complete.
    if (Trim(line).empty()) {
        if (status == 0) return;
        const bool interim = status < 200;
        const bool followed = _hasLocation && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
        if (!interim && !followed) complete = true;
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    std::string name = Lower(Trim(line.substr(0, colon)));
    // Noted apart from the list so that the blank line can tell a followed redirect from a final
    // answer.
    if (name == "location") _hasLocation = true;
    headers.emplace_back(std::move(name), std::string(Trim(line.substr(colon + 1))));
}

std::string ResponseHead::Get(std::string_view name) const {
    const std::string key = Lower(name);
    for (const auto& [n, v] : headers)
        if (n == key) return v;
    return {};
}

WebErrorStatus StatusFor(int curlCode) {
    // Meant for failed results only: CURLE_OK has no case and would come out as UnknownError, as
    // does too many redirects.
    switch (static_cast<CURLcode>(curlCode)) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return WebErrorStatus::NameResolutionFailure;
        case CURLE_COULDNT_CONNECT:
            return WebErrorStatus::ConnectFailure;
        case CURLE_OPERATION_TIMEDOUT:
            return WebErrorStatus::Timeout;
        case CURLE_SEND_ERROR:
            return WebErrorStatus::SendFailure;
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return WebErrorStatus::ReceiveFailure;
        case CURLE_SSL_CONNECT_ERROR:
            return WebErrorStatus::SecureChannelFailure;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            return WebErrorStatus::TrustFailure;
        case CURLE_ABORTED_BY_CALLBACK:
            return WebErrorStatus::RequestCanceled;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return WebErrorStatus::UnsupportedUrl;
        default:
            return WebErrorStatus::UnknownError;
    }
}

std::string MessageFor(int curlCode, const char* errorBuffer) {
    if (errorBuffer && errorBuffer[0]) return errorBuffer;
    return curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

}  // namespace engine::curlsupport
