/*
 * Starts DevServer on free ports and checks its replies with a real HTTP client. The first server
 * mounts the whole temporary directory at "/" and covers full, ranged and missing files. The
 * second mounts only the app directory at "/app", so a file beside that directory must stay out of
 * reach.
 */
#include "DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/TempDir.h"

using gamepack::DevServer;
using gh::test::TempDir;

namespace {

TEST(DevServer, ServesFilesWithByteRangesAndRefusesEscapes) {
    TempDir d("serve");
    std::string body(100000, '\0');
    // The repeating alphabet makes a shifted range visible: bytes 10-19 must read "klmnopqrst".
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    d.Write("app/1.0.2/pc/AssetBundle/ui.ab", body);
    d.Write("secret.txt", "outside the mount");
    DevServer server(d.path(), "/");
    ASSERT_TRUE(server.Start(0));
    httplib::Client client("127.0.0.1", server.Port());

    auto whole = client.Get("/app/1.0.2/pc/AssetBundle/ui.ab");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, body);

    struct Case {
        const char* range;
        std::size_t from, to;  // inclusive
    };
    // Both ends are inclusive, so 10-19 is 10 bytes. A range covering the whole file still has to
    // answer 206.
    for (const Case& c : {Case{"bytes=99990-", 99990, 99999}, Case{"bytes=10-19", 10, 19}, Case{"bytes=0-", 0, 99999}}) {
        auto res = client.Get("/app/1.0.2/pc/AssetBundle/ui.ab", {{"Range", c.range}});
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, 206) << c.range;
        EXPECT_EQ(res->body, body.substr(c.from, c.to - c.from + 1)) << c.range;
    }

    auto missing = client.Get("/app/nothing.ab");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // A directory gets 404 rather than a listing.
    auto dir = client.Get("/app/1.0.2");
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->status, 404);
    server.Stop();

    DevServer mounted(d.Path("app"), "/app");
    ASSERT_TRUE(mounted.Start(0));
    httplib::Client c2("127.0.0.1", mounted.Port());
    auto ok = c2.Get("/app/1.0.2/pc/AssetBundle/ui.ab");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    auto escape = c2.Get("/app/../secret.txt");
    ASSERT_TRUE(escape);
    // Any refusal code will do; the body check makes sure no content leaks with it.
    EXPECT_NE(escape->status, 200);
    EXPECT_EQ(escape->body.find("outside"), std::string::npos);
    auto outside = c2.Get("/secret.txt");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->status, 404);
}

}  // namespace
