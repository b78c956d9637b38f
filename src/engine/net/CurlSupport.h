#pragma once
// CurlSupport: what web requests and the HTTP client share on top of libcurl: global
// initialisation, the options every transfer gets, response-head parsing and error mapping.
// Internal to the net layer. Functions are safe from any thread; a ResponseHead belongs to
// the thread driving its transfer.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/WebError.h"

typedef void CURL;

namespace engine::curlsupport {

// curl_global_init, once per process.
void GlobalInit();

// URL, http/https only (also for redirects, at most 32 followed), no signals, the error
// buffer (CURL_ERROR_SIZE bytes), a user agent, and the TLS policy.
void ApplyCommon(CURL* easy, const std::string& url, char* errorBuffer, bool consultValidationCallback);

// The head of the answer, built from header lines as curl hands them over. Heads of redirects
// that are followed and interim 1xx heads are replaced by the next one.
struct ResponseHead {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;  // names lower-case, in order
    bool complete = false;  // the final head has ended

    void OnLine(std::string_view line);
    // The first header of that name (case-insensitive), "" when absent.
    std::string Get(std::string_view name) const;

private:
    bool _hasLocation = false;
};

// The WebErrorStatus for a curl result (an int CURLcode).
WebErrorStatus StatusFor(int curlCode);
// A readable message: curl's detail text when there is one, else its generic text.
std::string MessageFor(int curlCode, const char* errorBuffer);

}  // namespace engine::curlsupport
