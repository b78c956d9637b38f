#include "engine/net/TlsPolicy.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

#include "NetTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// A self-signed certificate for the IP 127.0.0.1, written as PEM files.
bool MakeCertificate(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) return false;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 4711);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("gamehost test"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    const bool signedOk = X509_sign(cert, key, EVP_sha256()) > 0;
    FILE* c = std::fopen(certPath.c_str(), "w");
    FILE* k = std::fopen(keyPath.c_str(), "w");
    const bool written = c && k && PEM_write_X509(c, cert) && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return signedOk && written;
}

class TlsPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        certPath = dir.Path("cert.pem");
        ASSERT_TRUE(MakeCertificate(certPath, dir.Path("key.pem")));
        server = std::make_unique<httplib::SSLServer>(certPath.c_str(), dir.Path("key.pem").c_str());
        ASSERT_TRUE(server->is_valid());
        server->set_keep_alive_max_count(1);
        server->Get("/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        port = server->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->listen_after_bind(); });
        ASSERT_TRUE(nettest::WaitFor([this] { return server->is_running(); }));
        TlsPolicy::SetValidationCallback([this](const CertificateCheck& c) {
            std::lock_guard<std::mutex> lock(mutex);
            checks.push_back(c);
            return accept.load();
        });
    }
    void TearDown() override {
        TlsPolicy::SetValidationCallback(nullptr);
        Settings::Reset();
        if (server) server->stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/secret"; }
    // The WebError of a GET, or nullopt when it succeeded (reading "ok").
    std::optional<WebError> Fetch() {
        try {
            auto r = HttpClient::Get(Url(), 5000);
            std::uint8_t buf[16];
            const std::size_t n = r->Read(buf);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "ok");
            return std::nullopt;
        } catch (const WebError& e) {
            return e;
        }
    }
    std::vector<CertificateCheck> Checks() {
        std::lock_guard<std::mutex> lock(mutex);
        return checks;
    }

    gh::test::LogCapture log;
    gh::test::TempDir dir{"tls"};
    std::string certPath;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<CertificateCheck> checks;
    std::atomic<bool> accept{true};
};

TEST_F(TlsPolicyTest, UntrustedCertificateFailsEvenWhenTheCallbackAccepts) {
    const auto error = Fetch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), WebErrorStatus::TrustFailure) << error->what();
    const auto seen = Checks();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().policyErrors);
    EXPECT_EQ(seen.back().host, "127.0.0.1");
    EXPECT_NE(seen.back().verifyError, 0);
}

TEST_F(TlsPolicyTest, ExtraCaFileMakesTheServerTrusted) {
    Settings::Override(Settings::CaFile, certPath);
    EXPECT_FALSE(Fetch());
    const auto seen = Checks();
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().policyErrors) << seen.back().verifyErrorText;
    EXPECT_NE(seen.back().subject.find("gamehost test"), std::string::npos) << seen.back().subject;
}

TEST_F(TlsPolicyTest, CallbackCanRefuseATrustedCertificate) {
    Settings::Override(Settings::CaFile, certPath);
    accept = false;
    const auto error = Fetch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), WebErrorStatus::TrustFailure) << error->what();
}

TEST_F(TlsPolicyTest, MissingCaFileIsLoggedAndTrustsNothingExtra) {
    Settings::Override(Settings::CaFile, dir.Path("nope.pem"));
    EXPECT_TRUE(Fetch());
    EXPECT_TRUE(log.Contains("nope.pem", LogType::Error)) << log.Dump();
}

TEST_F(TlsPolicyTest, WebRequestsVerifyToo) {
    Engine engine;
    auto untrusted = WebRequest::Get(Url());
    untrusted->SendWebRequest();
    ASSERT_TRUE(nettest::PumpUntil(engine, [&] { return untrusted->IsDone(); }));
    EXPECT_TRUE(untrusted->IsNetworkError());

    Settings::Override(Settings::CaFile, certPath);
    auto trusted = WebRequest::Get(Url());
    trusted->SendWebRequest();
    ASSERT_TRUE(nettest::PumpUntil(engine, [&] { return trusted->IsDone(); }));
    EXPECT_FALSE(trusted->IsNetworkError()) << trusted->Error();
    EXPECT_EQ(trusted->GetDownloadHandler()->Text(), "ok");
}

}  // namespace
