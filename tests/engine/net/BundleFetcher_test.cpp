#include "engine/net/BundleFetcher.h"

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "engine/asset/AssetBundle.h"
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
    server.server().Get("/pkg/AssetBundle/ui.ab", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(bytes.begin(), bytes.end()), "application/octet-stream");
    });
    server.Start();
    BundleFetcher::Install();

    auto bundle = AssetBundle::LoadFromFile(server.Url("/pkg/AssetBundle/ui.ab"));
    ASSERT_NE(bundle, nullptr) << log.Dump();
    auto text = bundle->LoadAsset<TextAsset>("hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hi there");
    bundle->Unload(true);

    EXPECT_EQ(AssetBundle::LoadFromFile(server.Url("/pkg/AssetBundle/none.ab")), nullptr);
    EXPECT_TRUE(log.Contains("404")) << log.Dump();
    AssetBundle::SetFetchHook(nullptr);
}

TEST(BundleFetcher, FetchReportsFailuresWithTheirStatus) {
    std::vector<std::uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(BundleFetcher::Fetch("http://127.0.0.1:" + std::to_string(gh::test::UnusedPort()) + "/a.ab", bytes, error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(error.find("ConnectFailure"), std::string::npos) << error;
}
