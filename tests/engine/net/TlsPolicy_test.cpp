/*
 * Checks which HTTPS servers are accepted, using a local server with a self-signed certificate.
 * The fixture starts the server and installs a validation callback that records each check and
 * answers with the accept flag. Tests change that flag or the CA file setting, fetch a page, and
 * compare the outcome with the recorded check. Both conditions must hold: the certificate must
 * verify and the callback must agree.
 */
#include "engine/net/TlsPolicy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "NetTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Settings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

class TlsPolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        gh::test::TlsFiles tls;
        ASSERT_TRUE(gh::test::MakeSelfSignedCert(dir.path(), tls));
        certPath = tls.certFile;
        server = std::make_unique<gh::test::HttpServer>("127.0.0.1", tls);
        server->server().Get("/secret", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        server->Start();
        // The lock and the atomic flag allow the callback to run on another thread than the test.
        // It captures the fixture, so it must not outlive it.
        TlsPolicy::SetValidationCallback([this](const CertificateCheck& c) {
            std::lock_guard<std::mutex> lock(mutex);
            checks.push_back(c);
            return accept.load();
        });
    }
    void TearDown() override {
        // The callback and the settings are static state. Clearing them here removes the pointer
        // to this fixture and keeps the CA file override out of later tests.
        TlsPolicy::SetValidationCallback(nullptr);
        Settings::Reset();
        server.reset();
    }
    std::string Url() const { return server->Url("/secret"); }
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
    // Returns a copy taken under the lock, so tests can inspect it while the callback may still
    // add entries.
    std::vector<CertificateCheck> Checks() {
        std::lock_guard<std::mutex> lock(mutex);
        return checks;
    }

    gh::test::LogCapture log;
    gh::test::TempDir dir{"tls"};
    std::string certPath;
    std::unique_ptr<gh::test::HttpServer> server;
    std::mutex mutex;
    std::vector<CertificateCheck> checks;
    std::atomic<bool> accept{true};
};

TEST_F(TlsPolicyTest, UntrustedCertificateFailsEvenWhenTheCallbackAccepts) {
    // accept is still true here, so the callback agrees. The request must fail all the same, since
    // agreement cannot replace verification.
    const auto error = Fetch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), WebErrorStatus::TrustFailure) << error->what();
    const auto seen = Checks();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().policyErrors);
    EXPECT_EQ(seen.back().host, "127.0.0.1");
    // The callback was told about the problem: a nonzero verify error comes along with
    // policyErrors.
    EXPECT_NE(seen.back().verifyError, 0);
}

TEST_F(TlsPolicyTest, ExtraCaFileMakesTheServerTrusted) {
    // A self-signed certificate is its own issuer, so naming the server's certificate file as the
    // extra CA makes the chain verify.
    Settings::Override(Settings::CaFile, certPath);
    EXPECT_FALSE(Fetch());
    const auto seen = Checks();
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(seen.back().policyErrors) << seen.back().verifyErrorText;
    EXPECT_NE(seen.back().subject.find("gamehost test"), std::string::npos) << seen.back().subject;
}

TEST_F(TlsPolicyTest, CallbackCanRefuseATrustedCertificate) {
    Settings::Override(Settings::CaFile, certPath);
    // The chain now verifies, so the callback's refusal is the one thing left that can cause the
    // TrustFailure.
    accept = false;
    const auto error = Fetch();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), WebErrorStatus::TrustFailure) << error->what();
}

TEST_F(TlsPolicyTest, MissingCaFileIsLoggedAndTrustsNothingExtra) {
    Settings::Override(Settings::CaFile, dir.Path("nope.pem"));
    // An unreadable CA file must not weaken the check: the fetch still fails, and the log names
    // the file.
    EXPECT_TRUE(Fetch());
    EXPECT_TRUE(log.Contains("nope.pem", LogType::Error)) << log.Dump();
}

TEST_F(TlsPolicyTest, WebRequestsVerifyToo) {
    Engine engine;
    // The same two outcomes through the frame-driven request. The override is set between the two,
    // so it must take effect for a request made later in the same process.
    auto untrusted = WebRequest::Get(Url());
    untrusted->SendWebRequest();
    ASSERT_TRUE(gh::test::PumpUntil(engine, [&] { return untrusted->IsDone(); }));
    EXPECT_TRUE(untrusted->IsNetworkError());

    Settings::Override(Settings::CaFile, certPath);
    auto trusted = WebRequest::Get(Url());
    trusted->SendWebRequest();
    ASSERT_TRUE(gh::test::PumpUntil(engine, [&] { return trusted->IsDone(); }));
    EXPECT_FALSE(trusted->IsNetworkError()) << trusted->Error();
    EXPECT_EQ(trusted->GetDownloadHandler()->Text(), "ok");
}

}  // namespace
