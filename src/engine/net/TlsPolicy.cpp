/*
 * Sets up certificate checking on a curl handle, with an optional extra CA file and an optional
 * process-wide callback. Configure registers one of two hooks that curl calls with the TLS
 * context; both add the CA file, and one also routes verification through VerifyAndConsult. There
 * OpenSSL's own check runs first and the callback sees its result, but it can only turn an
 * acceptance into a refusal. The callback and the set of reported CA files share gMutex.
 */
#include "engine/net/TlsPolicy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <mutex>
#include <set>

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"

namespace engine {

namespace {

std::mutex gMutex;
std::shared_ptr<TlsPolicy::ValidationCallback> gCallback;  // guarded by gMutex
std::set<std::string> gReportedCaFiles;                     // guarded by gMutex

// Hands out a shared reference, so the callback runs without the lock. It may replace itself
// through SetValidationCallback without a deadlock, and the old one lives until its last running
// call ends.
std::shared_ptr<TlsPolicy::ValidationCallback> CurrentCallback() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gCallback;
}

// The host of the URL the transfer is on now (after redirects), without IPv6 brackets.
std::string CurrentHost(CURL* easy) {
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective) return {};
    std::string host;
    CURLU* u = curl_url();
    if (!u) return {};
    char* h = nullptr;
    if (curl_url_set(u, CURLUPART_URL, effective, 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK) {
        host = h;
        curl_free(h);
    }
    curl_url_cleanup(u);
    // inet_pton does not take brackets, so "[::1]" has to become "::1" for IsIpLiteral to
    // recognise it.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

bool IsIpLiteral(const std::string& host) {
    unsigned char buf[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

std::string SubjectOf(X509* cert) {
    if (!cert) return {};
    char buf[512];
    // Subjects longer than the buffer are cut off; the text is only passed on as information.
    X509_NAME_oneline(X509_get_subject_name(cert), buf, sizeof(buf));
    return buf;
}

// Runs the standard chain and name verification, then lets the callback refuse.
int VerifyAndConsult(X509_STORE_CTX* storeCtx, void* arg) {
    CURL* easy = static_cast<CURL*>(arg);
    CertificateCheck check;
    check.host = CurrentHost(easy);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(storeCtx);
    if (!check.host.empty()) {
        // Addresses and names are matched against different certificate entries, hence the two
        // setters. Without them X509_verify_cert would check the chain alone, and a wrong host
        // would not show in policyErrors.
        if (IsIpLiteral(check.host)) X509_VERIFY_PARAM_set1_ip_asc(param, check.host.c_str());
        else X509_VERIFY_PARAM_set1_host(param, check.host.c_str(), 0);
    }
    const bool verified = X509_verify_cert(storeCtx) == 1;
    check.policyErrors = !verified;
    check.verifyError = X509_STORE_CTX_get_error(storeCtx);
    check.verifyErrorText = X509_verify_cert_error_string(check.verifyError);
    check.subject = SubjectOf(X509_STORE_CTX_get0_cert(storeCtx));

    bool accept = true;
    // Consulted after a failed verification too, so it can observe the error, though its answer
    // then changes nothing.
    if (auto cb = CurrentCallback(); cb && *cb) {
        // No exception may leave this function, since its callers are OpenSSL's C code. A callback
        // that throws counts as a refusal.
        try {
            accept = (*cb)(check);
        } catch (const std::exception& e) {
            Log::Errorf("certificate validation callback failed for {}: {}", check.host, e.what());
            accept = false;
        } catch (...) {
            Log::Errorf("certificate validation callback failed for {}", check.host);
            accept = false;
        }
    }
    if (verified && !accept) {
        // The chain itself passed, so the context holds no error yet; this one records that the
        // application refused.
        X509_STORE_CTX_set_error(storeCtx, X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return verified ? 1 : 0;
}

void AddExtraCa(SSL_CTX* ctx) {
    const std::string file = TlsPolicy::ExtraCaFile();
    if (file.empty()) return;
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    if (store && X509_STORE_load_file(store, file.c_str()) == 1) return;
    std::lock_guard<std::mutex> lock(gMutex);
    // insert reports whether the path is new, so a bad file is logged once per path and not on
    // every connection. The transfer goes on regardless.
    if (gReportedCaFiles.insert(file).second)
        Log::Errorf("the extra CA file {} could not be loaded; only the system store is trusted", file);
}

CURLcode SslCtxPlain(CURL*, void* sslCtx, void*) {
    AddExtraCa(static_cast<SSL_CTX*>(sslCtx));
    return CURLE_OK;
}

CURLcode SslCtxConsult(CURL*, void* sslCtx, void* easy) {
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    AddExtraCa(ctx);
    // Replaces OpenSSL's default verification step, which is why VerifyAndConsult must call
    // X509_verify_cert itself. The easy handle comes back there as arg.
    SSL_CTX_set_cert_verify_callback(ctx, VerifyAndConsult, easy);
    return CURLE_OK;
}

}  // namespace

void TlsPolicy::SetValidationCallback(ValidationCallback callback) {
    // An empty function is stored as null, so passing one removes the callback and
    // HasValidationCallback turns false.
    auto p = callback ? std::make_shared<ValidationCallback>(std::move(callback)) : nullptr;
    std::lock_guard<std::mutex> lock(gMutex);
    gCallback = std::move(p);
}

bool TlsPolicy::HasValidationCallback() { return CurrentCallback() != nullptr; }

std::string TlsPolicy::ExtraCaFile() {
    std::string file = Settings::GetString(Settings::CaFile);
    // Only relative paths are resolved against the package, and only if it has a local directory;
    // otherwise the setting is returned unchanged.
    if (file.empty() || file.front() == '/') return file;
    if (Paths::PackageDirIsUrl() || Paths::packageDataPath().empty()) return file;
    return Paths::PackageFile(file);
}

void TlsPolicy::Configure(void* curlEasy, bool consultCallback) {
    CURL* easy = static_cast<CURL*>(curlEasy);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, consultCallback ? SslCtxConsult : SslCtxPlain);
    // SslCtxConsult needs the handle itself as its data, to find the current host during the
    // handshake; SslCtxPlain ignores it.
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, curlEasy);
}

}  // namespace engine
