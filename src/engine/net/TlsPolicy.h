#pragma once
// TlsPolicy: how HTTPS connections of web requests and the HTTP client check servers.
//
// Verification is always on: the peer's chain must lead to a trusted root (the system store,
// plus the certificates of the extra CA file named by the "caFile" setting, when set) and name
// the host of the URL. The process-wide validation callback sees the result of that check for
// each HTTP client connection (not web requests) and may refuse a certificate that passed; it
// can never accept one that failed, so no setting or callback switches verification off.
//
// Threading: SetValidationCallback is safe from any thread. The callback runs on the thread
// that drives the transfer (a pool thread or the caller of a synchronous GET), never under a
// lock of ours; it must be thread-safe. An exception escaping it is logged and refuses.
#include <functional>
#include <string>

namespace engine {

// What the verification of one server certificate found.
struct CertificateCheck {
    std::string host;        // the URL's host the certificate must name
    std::string subject;     // the leaf certificate's subject, one-line form
    bool policyErrors = false;  // the chain or the name did not verify
    int verifyError = 0;        // the verifier's error number (0 when none)
    std::string verifyErrorText;
};

class TlsPolicy {
public:
    // Returns true to accept; only consulted for certificates it could refuse.
    using ValidationCallback = std::function<bool(const CertificateCheck&)>;

    // Replaces the process-wide callback; an empty function removes it.
    static void SetValidationCallback(ValidationCallback callback);
    static bool HasValidationCallback();

    // The extra CA file to trust besides the system store: the "caFile" setting, made
    // absolute against a local package directory when relative; "" when unset.
    static std::string ExtraCaFile();

    // Sets up a curl easy handle (CURL*): verification on, extra CA, and for the HTTP client
    // (consultCallback) the validation callback. Internal to the net layer.
    static void Configure(void* curlEasy, bool consultCallback);
};

}  // namespace engine
