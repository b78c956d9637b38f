/*
 * Fetches bundles over HTTP from loopback servers, first through AssetBundle with the fetcher
 * installed, then by calling Fetch directly. A failing Fetch is expected to return false, leave
 * the byte vector empty and put a reason in the error string. An ordinary server covers the normal
 * download, and a ScriptedPeer gives the answers whose headers and bodies disagree.
 */
#include "engine/net/BundleFetcher.h"

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleArchive.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/TextAsset.h"
#include "engine/core/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

TEST(BundleFetcher, BundlesOpenFromHttpUrls) {
    gh::test::LogCapture log;
    Engine engine;
    BundleWriter writer("ui.ab");
    writer.AddAsset("hello", "text", std::string_view("hi there"));
    std::string error;
    const auto bytes = writer.ToBytes(error);
    ASSERT_FALSE(bytes.empty()) << error;

    gh::test::HttpServer server;
    // The handler reads bytes by reference; server is declared after it and so is destroyed first.
    server.server().Get("/pkg/AssetBundle/ui.ab", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    });
    server.Start();
    // Comes before LoadFromFile so that the call can take a URL.
    BundleFetcher::Install();

    auto bundle = AssetBundle::LoadFromFile(server.Url("/pkg/AssetBundle/ui.ab"));
    ASSERT_NE(bundle, nullptr) << log.Dump();
    auto text = bundle->LoadAsset<TextAsset>("hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hi there");
    bundle->Unload(true);

    // A failed download gives a null bundle, and the HTTP status is reported in the log.
    EXPECT_EQ(AssetBundle::LoadFromFile(server.Url("/pkg/AssetBundle/none.ab")), nullptr);
    EXPECT_TRUE(log.Contains("404")) << log.Dump();
    // The hook is static and would otherwise stay in place for later tests in the same process.
    AssetBundle::SetFetchHook(nullptr);
}

TEST(BundleFetcher, FetchReportsFailuresWithTheirStatus) {
    // Starts with stale bytes, so the check for an empty vector shows that Fetch clears it.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(BundleFetcher::Fetch("http://127.0.0.1:" + std::to_string(gh::test::UnusedPort()) + "/a.ab", bytes, error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find("ConnectFailure"), std::string::npos) << error;
}

// A server's claims never size the buffer, and no body grows past the cap: a claimed
// terabyte with four bytes behind it, an announced length over the cap, and a stream without
// a length that runs past it all fail with a reason and leave nothing.
TEST(BundleFetcher, BodiesAreCappedWhateverTheServerClaims) {
    constexpr std::uint64_t kCap = 10000;
    struct Case {
        const char* what;
        std::string answer;
        const char* reason;
    };
    // 30000 bytes, the length the second case announces; the third sends the same bytes with no
    // length.
    const std::string big(3 * kCap, 'x');
    // The first two must fail on the announced length. The third announces none, so only counting
    // the bytes as they arrive can stop it.
    const Case cases[] = {
        {"a terabyte claimed, four bytes sent", "HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\nabcd", "announces"},
        {"announced over the cap", "HTTP/1.1 200 OK\r\nContent-Length: 30000\r\n\r\n" + big, "announces"},
        {"streamed past the cap", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, "goes on past 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing after the answer is what marks the end of a body without a length.
        nettest::ScriptedPeer peer(c.answer, {.closeAfterAnswer = true});
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(BundleFetcher::Fetch(peer.Url("/x.ab"), bytes, error, kCap));
        EXPECT_TRUE(bytes.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // Within the cap, a body without a length arrives whole.
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big.substr(0, kCap), {.closeAfterAnswer = true});
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BundleFetcher::Fetch(peer.Url("/x.ab"), bytes, error, kCap)) << error;
    // Exactly 10000 bytes pass, so the cap itself is still allowed.
    EXPECT_EQ(bytes.size(), kCap);
}

TEST(BundleFetcher, TheDefaultCapIsTheBundleFileLimit) {
    // The terabyte claim against the default cap, as the bundle loader fetches.
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\nabcd", {.closeAfterAnswer = true});
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(BundleFetcher::Fetch(peer.Url("/x.ab"), bytes, error));
    // The message has to name the limit, which ties the default cap to kMaxTotalBytes without
    // sending that much data.
    EXPECT_NE(error.find(std::to_string(BundleArchive::kMaxTotalBytes)), std::string::npos) << error;
}
