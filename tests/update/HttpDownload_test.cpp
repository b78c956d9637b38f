/*
 * Runs the downloader against a local server with scripted faults, driving the engine through Pump
 * until a callback arrives. One kind of download fetches a URL into memory and gives nothing on
 * failure; the other fetches a named file to disk, resumes it, checks its digest and retries. The
 * second keeps two things on disk, the data file and a marker with the digest it is meant to have,
 * and together they decide whether a partial file is continued or started afresh. The requests the
 * server records show which bytes were asked for.
 */
#include "update/HttpDownload.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "UpdateTestSupport.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "update/Digest.h"

using engine::Files;
using host::HttpDownload;
using namespace updtest;

namespace {

class HttpDownloadTest : public ::testing::Test, public UpdateFixture {
protected:
    void SetUp() override {
        HttpDownload::Init();
        // Names given to Download are appended below this address, so a.ab is asked for as
        // /res/AssetBundle/a.ab.
        HttpDownload::SetDownloadUrl(server.Url("/res/AssetBundle"));
    }

    // Runs one verified download to its completion; returns what the file it delivered holds.
    // `digest`: what the file must have (default: its MD5).
    std::optional<Bytes> Fetch(const std::string& name, const Bytes& content, std::vector<std::int64_t>* progress = nullptr,
                               double seconds = 20, const std::optional<std::string>& digest = std::nullopt) {
        std::optional<std::string> path;
        bool done = false;
        // Without an explicit digest the MD5 of the content is expected. The callbacks write to
        // this function's locals, so Pump has to run until the completion callback sets done.
        HttpDownload::Download(
            name, digest.value_or(Md5(content)), static_cast<std::int64_t>(content.size()),
            [&](std::optional<std::string> p) {
                path = std::move(p);
                done = true;
            },
            [&](std::int64_t n) {
                if (progress) progress->push_back(n);
            });
        EXPECT_TRUE(Pump([&] { return done; }, seconds)) << Logs().Dump();
        // A download that delivered no path stays distinct from an empty file, which comes back as
        // an empty vector.
        if (!path) return std::nullopt;
        EXPECT_EQ(*path, HttpDownload::DataFilePath(name));
        return Files::ReadAllBytes(*path);
    }

    // gtest builds a new fixture object for each test, so the request counts below include nothing
    // from another test.
    FaultServer server;
};

TEST_F(HttpDownloadTest, MarkerPathsDropTheExtensionAndKeepTheDirectory) {
    const std::string d = HttpDownload::DownloadDir();
    EXPECT_EQ(d, WritableDir() + "/temp/");
    struct Case {
        const char* name;
        std::string data, marker;
    };
    // Just the last extension is replaced: x.y.ab gives x.y.dc, while a name without one gains
    // .dc.
    const Case cases[] = {
        {"a.ab", d + "a.ab", d + "a.dc"},
        {"a.txt", d + "a.txt", d + "a.dc"},  // shares a.ab's marker
        {"sub/dir/x.y.ab", d + "sub/dir/x.y.ab", d + "sub/dir/x.y.dc"},
        {"noext", d + "noext", d + "noext.dc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpDownload::DataFilePath(c.name), c.data) << c.name;
        EXPECT_EQ(HttpDownload::MarkerPath(c.name), c.marker) << c.name;
    }
}

TEST_F(HttpDownloadTest, MarkerHoldsTheDigestAsOneLengthPrefixedString) {
    const std::string digest = Md5("x");
    const std::string path = HttpDownload::MarkerPath("a.ab");
    ASSERT_TRUE(HttpDownload::WriteMarker(path, digest));
    auto raw = Files::ReadAllBytes(path);
    ASSERT_TRUE(raw);
    // One length byte, 32, and the 32 hex digits of an MD5 make 33.
    ASSERT_EQ(raw->size(), 33u);
    EXPECT_EQ((*raw)[0], 32);
    EXPECT_EQ(std::string(raw->begin() + 1, raw->end()), digest);
    EXPECT_EQ(HttpDownload::ReadMarker(path), digest);

    Files::WriteAllBytesAtomic(path, Bytes{40, 'a'});  // claims 40 bytes, holds 1
    EXPECT_EQ(HttpDownload::ReadMarker(path), std::nullopt);
    EXPECT_EQ(HttpDownload::ReadMarker(HttpDownload::MarkerPath("missing.ab")), std::nullopt);
}

TEST_F(HttpDownloadTest, WholeFileFetchDeliversOnePiecePerFrame) {
    const Bytes body = Content(1000, 1);
    server.Put("/m.json", body);
    std::optional<Bytes> got;
    bool called = false;
    int calls = 0;
    HttpDownload::Download(server.Url("/m.json"), [&](std::optional<Bytes> b) {
        got = std::move(b);
        called = true;
        ++calls;
    });
    // Taken after the download is started and before Pump runs, so the difference counts the
    // frames the delivery needed.
    const int startFrame = engine::Time::frameCount;
    ASSERT_TRUE(Pump([&] { return called; }));
    // 1000 bytes are four pieces of 256 at most: the last one is appended three frames later.
    EXPECT_GE(engine::Time::frameCount - startFrame, 3);
    EXPECT_EQ(got, body);
    // Further frames would expose a second call of the completion callback.
    Engine().RunFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpDownloadTest, WholeFileFetchGivesNothingForFailuresAndEmptyBodies) {
    server.Put("/empty", std::string_view(""));
    // A hundred failures are far more than this test waits for, so no later attempt can turn the
    // result into a success.
    server.Put("/broken", std::string_view("x"), Fault{.failFirst = 100});
    const std::string refused = fmt::format("http://127.0.0.1:{}/x", UnusedPort());
    struct Case {
        std::string url;
        bool warns;
    };
    // An empty body is a success at the HTTP level and logs no warning, yet it is delivered as
    // nothing, just like the three real failures.
    const Case cases[] = {{server.Url("/empty"), false}, {server.Url("/missing"), true},
                          {server.Url("/broken"), true}, {refused, true}};
    for (const Case& c : cases) {
        Logs().Clear();
        bool called = false;
        // Starts with a value, so nullopt afterwards can only have come from the callback.
        std::optional<Bytes> got = Bytes{1};
        HttpDownload::Download(c.url, [&](std::optional<Bytes> b) {
            got = std::move(b);
            called = true;
        });
        ASSERT_TRUE(Pump([&] { return called; })) << c.url;
        EXPECT_EQ(got, std::nullopt) << c.url;
        EXPECT_EQ(Logs().Contains("下载失败：" + c.url + " Exception:", engine::LogType::Warning), c.warns) << c.url;
    }
}

TEST_F(HttpDownloadTest, FreshDownloadAsksFromZeroAndLeavesDataAndMarker) {
    const Bytes content = Content(20000, 2);
    server.Put("/res/AssetBundle/sub/ui.ab", content);
    auto got = Fetch("sub/ui.ab", content);
    EXPECT_EQ(got, content);
    auto reqs = server.RequestsFor("/res/AssetBundle/sub/ui.ab");
    ASSERT_EQ(reqs.size(), 1u);
    // The range header is sent even for a fresh file, starting at 0.
    EXPECT_EQ(reqs[0].range, "bytes=0-");
    EXPECT_EQ(Files::ReadAllBytes(HttpDownload::DataFilePath("sub/ui.ab")), content);
    EXPECT_EQ(HttpDownload::ReadMarker(HttpDownload::MarkerPath("sub/ui.ab")), Md5(content));
    EXPECT_TRUE(Logs().Contains("download : " + server.Url("/res/AssetBundle/sub/ui.ab"), engine::LogType::Log));
}

TEST_F(HttpDownloadTest, PartialFileWithItsMarkerResumesFromTheBytesOnDisk) {
    const Bytes content = Content(50000, 3);
    server.Put("/res/AssetBundle/a.ab", content);
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("a.ab"), Bytes(content.begin(), content.begin() + 12345));
    // The marker holds the digest of the complete file, not of the 12345 bytes present; that is
    // what ties the partial file to this version of the content.
    HttpDownload::WriteMarker(HttpDownload::MarkerPath("a.ab"), Md5(content));
    std::vector<std::int64_t> progress;
    EXPECT_EQ(Fetch("a.ab", content, &progress), content);
    auto reqs = server.RequestsFor("/res/AssetBundle/a.ab");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].range, "bytes=12345-");
    ASSERT_FALSE(progress.empty());
    // Progress counts the bytes already on disk, so it starts at 12345 or above rather than at 0.
    EXPECT_GE(progress.front(), 12345);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(HttpDownloadTest, DataFileWithoutItsMarkerRestartsAndGetsNoMarker) {
    const Bytes content = Content(8000, 4);
    server.Put("/res/AssetBundle/a.ab", content);
    struct Case {
        const char* what;
        std::optional<std::string> marker;
    };
    const Case cases[] = {{"other digest", Md5("other")}, {"no marker", std::nullopt}};
    for (const Case& c : cases) {
        server.ClearRequests();
        // Clears the previous case's finished file and marker, either of which could change how
        // this one starts.
        Files::DeleteDirectory(HttpDownload::DownloadDir());
        Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("a.ab"), Bytes(content.begin(), content.begin() + 100));
        if (c.marker) HttpDownload::WriteMarker(HttpDownload::MarkerPath("a.ab"), *c.marker);
        EXPECT_EQ(Fetch("a.ab", content), content) << c.what;
        auto reqs = server.RequestsFor("/res/AssetBundle/a.ab");
        ASSERT_EQ(reqs.size(), 1u) << c.what;
        EXPECT_EQ(reqs[0].range, "bytes=0-") << c.what;
        // The marker is left as it was found: the wrong digest stays, and where there was none,
        // none is written.
        EXPECT_EQ(HttpDownload::ReadMarker(HttpDownload::MarkerPath("a.ab")), c.marker) << c.what;
    }
}

TEST_F(HttpDownloadTest, CompleteFileOnDiskIsVerifiedWithoutARequest) {
    const Bytes empty;
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("zero.ab"), empty);
    // A listed size of 0 is already reached by the empty file, even without a marker.
    EXPECT_EQ(Fetch("zero.ab", empty), empty);
    const Bytes content = Content(3000, 5);
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("full.ab"), content);
    HttpDownload::WriteMarker(HttpDownload::MarkerPath("full.ab"), Md5(content));
    EXPECT_EQ(Fetch("full.ab", content), content);
    // Neither name was put on the server, so both results came from disk alone.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpDownloadTest, DataFileLongerThanItsListedSizeStartsAgain) {
    const Bytes content = Content(3000, 13);
    server.Put("/res/AssetBundle/a.ab", content);
    Bytes longer = content;
    longer.resize(5000, 'x');
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("a.ab"), longer);
    // The marker matches, so the length alone, 5000 against 3000 listed, is what forces the
    // restart.
    HttpDownload::WriteMarker(HttpDownload::MarkerPath("a.ab"), Md5(content));
    EXPECT_EQ(Fetch("a.ab", content), content);
    auto reqs = server.RequestsFor("/res/AssetBundle/a.ab");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].range, "bytes=0-");
}

TEST_F(HttpDownloadTest, CutTransferResumesWhereTheBytesOnDiskEnd) {
    const Bytes content = Content(200000, 6);
    server.Put("/res/AssetBundle/big.ab", content, Fault{.cutFirst = 1, .cutAt = 100000});
    EXPECT_EQ(Fetch("big.ab", content), content);
    auto reqs = server.RequestsFor("/res/AssetBundle/big.ab");
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].range, "bytes=0-");
    // The second request begins exactly at the cut, so the first 100000 bytes are neither lost nor
    // fetched twice.
    EXPECT_EQ(reqs[1].range, "bytes=100000-");
    EXPECT_TRUE(Logs().Contains("download myRequestState.failed : " + server.Url("/res/AssetBundle/big.ab")));
}

// Files of several write buffers are hashed and written on the attempt's own thread while the
// next buffer arrives: whatever ends an attempt, the file and its digest hold every byte received
// before the next attempt or the check looks at them.
TEST_F(HttpDownloadTest, FilesOfManyBuffersArriveWholeHoweverTheirAttemptsEnd) {
    struct Case {
        const char* what;
        Fault fault;
        std::size_t onDisk;             // bytes of an earlier run left with their marker
        std::vector<std::string> ranges; // what the requests asked for
    };
    // The ranges follow from what each attempt left on disk: a cut at 700001 resumes there, a
    // wrong body starts from 0 again, and a server that ignores the range still sees 600000 asked
    // for and needs no second request.
    const Case cases[] = {
        {"one transfer", {}, 0, {"bytes=0-"}},
        {"cut mid-file, resumed", Fault{.cutFirst = 1, .cutAt = 700001}, 0, {"bytes=0-", "bytes=700001-"}},
        {"a long partial file, resumed", {}, 600000, {"bytes=600000-"}},
        {"a range answered with the whole file", Fault{.ignoreRange = true}, 600000, {"bytes=600000-"}},
        {"a wrong body, fetched again", Fault{.wrongBodyFirst = 1}, 0, {"bytes=0-", "bytes=0-"}},
    };
    unsigned seed = 30;
    for (const Case& c : cases) {
        // The name uses the seed before the content below raises it, so each case has its own file
        // and bytes, many30.ab to many34.ab.
        const std::string name = "many" + std::to_string(seed) + ".ab";
        const Bytes content = Content(1100000, seed++);
        server.Put("/res/AssetBundle/" + name, content, c.fault);
        if (c.onDisk) {
            Files::WriteAllBytesAtomic(HttpDownload::DataFilePath(name),
                                       Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(c.onDisk)));
            HttpDownload::WriteMarker(HttpDownload::MarkerPath(name), Md5(content));
        }
        EXPECT_EQ(Fetch(name, content), content) << c.what;
        std::vector<std::string> ranges;
        for (const auto& r : server.RequestsFor("/res/AssetBundle/" + name)) ranges.push_back(r.range);
        EXPECT_EQ(ranges, c.ranges) << c.what;
    }
}

// The disk refusing the next step once the first buffers have arrived (a write of the
// write-behind thread, or the sync at the end when the transfer was quicker) fails that attempt;
// the next one goes on from what the disk really holds and the file arrives whole.
TEST_F(HttpDownloadTest, AWriteRefusedMidFileFailsTheAttemptAndTheNextOneMendsIt) {
    const Bytes content = Content(1100000, 40);
    server.Put("/res/AssetBundle/w.ab", content);
    std::optional<std::string> path;
    bool done = false, armed = false;
    HttpDownload::Download(
        "w.ab", Md5(content), static_cast<std::int64_t>(content.size()),
        [&](std::optional<std::string> p) {
            path = std::move(p);
            done = true;
        },
        [&](std::int64_t n) {
            // Progress can be reported many times past 300000, but the fault is set once, so the
            // second attempt is free to succeed.
            if (armed || n < 300000) return;
            armed = true;
            // The next write step fails as if the disk were full.
            Files::InjectWriteFault({.nth = 1, .error = ENOSPC});
        });
    EXPECT_TRUE(Pump([&] { return done; }, 30)) << Logs().Dump();
    // The fault is set on Files rather than on this download; clearing it keeps an unused one from
    // reaching later writes.
    Files::InjectWriteFault({});
    EXPECT_TRUE(armed);
    ASSERT_TRUE(path) << Logs().Dump();
    EXPECT_EQ(Files::ReadAllBytes(*path), content);
    const std::string file = HttpDownload::DataFilePath("w.ab");
    EXPECT_TRUE(Logs().Contains("HttpDownload: writing " + file + " failed", engine::LogType::Error) ||
                Logs().Contains("cannot sync " + file, engine::LogType::Error))
        << Logs().Dump();
    EXPECT_EQ(server.RequestsFor("/res/AssetBundle/w.ab").size(), 2u);
}

TEST_F(HttpDownloadTest, ServerIgnoringRangeHasItsWholeAnswerWrittenFromTheFirstByte) {
    const Bytes content = Content(10000, 7);
    server.Put("/res/AssetBundle/a.ab", content, Fault{.ignoreRange = true});
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("a.ab"), Bytes(content.begin(), content.begin() + 4000));
    HttpDownload::WriteMarker(HttpDownload::MarkerPath("a.ab"), Md5(content));
    EXPECT_EQ(Fetch("a.ab", content), content);
    auto reqs = server.RequestsFor("/res/AssetBundle/a.ab");
    ASSERT_EQ(reqs.size(), 1u) << "a 200 answer to a range is the file from its start, not a tail to append";
    EXPECT_EQ(reqs[0].range, "bytes=4000-");
    // Appending the answer behind the 4000 bytes on disk would have spoiled the digest and logged
    // this error.
    EXPECT_FALSE(Logs().Contains("md5 error"));
}

TEST_F(HttpDownloadTest, ABodyLongerThanTheListedSizeIsCutThere) {
    // 391 listed bytes, a server that would stream 400 MB: reading stops at 391.
    const Bytes content = Content(391, 12);
    server.Put("/res/AssetBundle/news.ab", content, Fault{.longBody = 400u << 20});
    std::vector<std::int64_t> progress;
    EXPECT_EQ(Fetch("news.ab", content, &progress), content);
    EXPECT_EQ(server.RequestsFor("/res/AssetBundle/news.ab").size(), 1u);
    // The limit of 8 MiB is far above 391 because the server may fill network buffers before it
    // notices that the reader has stopped.
    EXPECT_LT(server.BytesSent(), 8u << 20) << "the transfer went on past the listed size";
    for (std::int64_t p : progress) EXPECT_LE(p, 391);
    EXPECT_EQ(Logs().ErrorCount(), 0) << Logs().Dump();
}

TEST_F(HttpDownloadTest, WrongBodyIsDeletedAndFetchedAgain) {
    const Bytes content = Content(5000, 8);
    server.Put("/res/AssetBundle/a.ab", content, Fault{.wrongBodyFirst = 1});
    EXPECT_EQ(Fetch("a.ab", content), content);
    // Two requests: the failed digest check discards the first body, and the second fetch keeps
    // none of it.
    EXPECT_EQ(server.RequestsFor("/res/AssetBundle/a.ab").size(), 2u);
    EXPECT_TRUE(Logs().Contains(fmt::format("download {} md5 error src=", HttpDownload::DataFilePath("a.ab"))));
    EXPECT_TRUE(Logs().Contains("ser=" + Md5(content)));
}

// A 64-digit digest is a SHA-256, checked the same way: kept parts hashed on resume, a wrong
// body fetched again. An MD5 never stands in for it.
TEST_F(HttpDownloadTest, ASha256DigestIsCheckedAcrossAResumeAndAWrongBody) {
    const Bytes content = Content(50000, 14);
    // The 64 digits instead of 32 are what select SHA-256; no other argument names the kind.
    const std::string sha = host::Digest::Hex(host::Digest::Kind::Sha256, content);
    server.Put("/res/AssetBundle/a.ab", content);
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("a.ab"), Bytes(content.begin(), content.begin() + 12345));
    HttpDownload::WriteMarker(HttpDownload::MarkerPath("a.ab"), sha);
    EXPECT_EQ(Fetch("a.ab", content, nullptr, 20, sha), content);
    auto reqs = server.RequestsFor("/res/AssetBundle/a.ab");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].range, "bytes=12345-");

    server.Put("/res/AssetBundle/b.ab", content, Fault{.wrongBodyFirst = 1});
    EXPECT_EQ(Fetch("b.ab", content, nullptr, 20, sha), content);
    EXPECT_EQ(server.RequestsFor("/res/AssetBundle/b.ab").size(), 2u);
    EXPECT_TRUE(Logs().Contains(fmt::format("download {} sha256 error src=", HttpDownload::DataFilePath("b.ab"))));
    EXPECT_TRUE(Logs().Contains("ser=" + sha));
    EXPECT_FALSE(Logs().Contains("md5 error"));
    EXPECT_EQ(HttpDownload::ReadMarker(HttpDownload::MarkerPath("b.ab")), sha);
}

TEST_F(HttpDownloadTest, HttpErrorStatusLogsTheStatusAndRetries) {
    const Bytes content = Content(500, 9);
    server.Put("/res/AssetBundle/a.ab", content, Fault{.failFirst = 2});
    EXPECT_EQ(Fetch("a.ab", content), content);
    // Two answers with status 500 and then one good one.
    EXPECT_EQ(server.RequestsFor("/res/AssetBundle/a.ab").size(), 3u);
    EXPECT_TRUE(Logs().Contains("StatusCode:ProtocolError", engine::LogType::Error));
    EXPECT_TRUE(Logs().Contains("Status Code : 500", engine::LogType::Error));
    EXPECT_TRUE(Logs().Contains("This program is expected to throw WebException on successful run.\n\nException Message :"));
}

TEST(HttpDownloadRetry, PausesDoubleFromOneSecondUpToAMinuteWithJitterInTheirUpperHalf) {
    struct Case {
        int failures;
        double low, high;
    } cases[] = {{0, 0, 0}, {1, 0.5, 1}, {2, 1, 2}, {3, 2, 4}, {6, 16, 32}, {7, 30, 60}, {40, 30, 60}};
    // The upper bound is 2 to the power of failures minus 1, in seconds, held to 60; the second
    // argument moves the pause from half that bound at 0 to the full bound at 1. Six failures give
    // 32, so 16 to 32; seven would give 64 and are held to 60, so 30 to 60. Forty shows that a
    // long run of failures stays at the limit, and zero failures mean no pause.
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(HttpDownload::RetryDelay(c.failures, 0), c.low) << c.failures;
        EXPECT_DOUBLE_EQ(HttpDownload::RetryDelay(c.failures, 1), c.high) << c.failures;
    }
}

TEST_F(HttpDownloadTest, FailedAttemptsBackOffOnTheEngineClock) {
    const Bytes content = Content(500, 10);
    server.Put("/res/AssetBundle/a.ab", content, Fault{.failFirst = 5});
    struct Pause {
        // The engine time at which the pause was announced, and its announced length; requests
        // below is how many the server had seen by then.
        double at, seconds;
        int failures;
        std::size_t requests;
    };
    std::vector<Pause> pauses;
    bool done = false;
    const double start = engine::Time::realtimeSinceStartup;
    // The additional last callback is called once for each failed attempt, with the pause to come
    // and the number of failures so far.
    HttpDownload::Download(
        "a.ab", Md5(content), 500, [&](std::optional<std::string> p) { done = p.has_value(); }, [](std::int64_t) {},
        [&](double seconds, int failures) {
            pauses.push_back({engine::Time::realtimeSinceStartup, seconds, failures, server.Requests().size()});
        });
    ASSERT_TRUE(Pump([&] { return done; })) << Logs().Dump();
    ASSERT_EQ(pauses.size(), 5u);
    double least = 0;
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        const Pause& p = pauses[i];
        EXPECT_EQ(p.failures, static_cast<int>(i + 1));
        EXPECT_GE(p.seconds, HttpDownload::RetryDelay(p.failures, 0));
        EXPECT_LE(p.seconds, HttpDownload::RetryDelay(p.failures, 1));
        EXPECT_EQ(p.requests, i + 1) << "one request per attempt, none during a pause";
        if (i > 0) {
            // The gap between two announcements must cover the pause announced first; the
            // millisecond allows for rounding.
            EXPECT_GE(p.at - pauses[i - 1].at, pauses[i - 1].seconds - 1e-3) << "attempt " << i + 1 << " came early";
        }
        least += HttpDownload::RetryDelay(p.failures, 0);
    }
    // For five failures the shortest pauses are 0.5, 1, 2, 4 and 8 seconds, so at least 15.5
    // seconds pass on the engine clock.
    EXPECT_GE(engine::Time::realtimeSinceStartup - start, least);
    EXPECT_EQ(server.RequestsFor("/res/AssetBundle/a.ab").size(), 6u);
}

TEST_F(HttpDownloadTest, UnreachableServerKeepsRetryingAndProgressStays) {
    HttpDownload::SetDownloadUrl(fmt::format("http://127.0.0.1:{}/res", UnusedPort()));
    const Bytes content = Content(4000, 10);
    Files::WriteAllBytesAtomic(HttpDownload::DataFilePath("a.ab"), Bytes(content.begin(), content.begin() + 1000));
    HttpDownload::WriteMarker(HttpDownload::MarkerPath("a.ab"), Md5(content));
    std::vector<std::int64_t> progress;
    bool done = false;
    HttpDownload::Download(
        "a.ab", Md5(content), 4000, [&](std::optional<std::string>) { done = true; },
        [&](std::int64_t n) { progress.push_back(n); });
    // Waiting for four failures proves that the attempts go on; the completion callback must not
    // have been called by then.
    ASSERT_TRUE(Pump([&] { return Logs().CountContaining("download myRequestState.failed") >= 4; }));
    EXPECT_FALSE(done);
    // No byte arrives, so progress stays at the 1000 on disk instead of falling to 0 between
    // attempts.
    for (std::int64_t p : progress) EXPECT_EQ(p, 1000);
    EXPECT_TRUE(Logs().Contains("StatusCode:ConnectFailure", engine::LogType::Error));
    EXPECT_EQ(Files::FileLength(HttpDownload::DataFilePath("a.ab")), 1000);
}

TEST_F(HttpDownloadTest, CallbackErrorIsLoggedWithoutFetchingAgain) {
    const Bytes content = Content(700, 11);
    server.Put("/res/AssetBundle/a.ab", content);
    int calls = 0;
    HttpDownload::Download(
        "a.ab", Md5(content), 700,
        [&](std::optional<std::string>) {
            ++calls;
            // An exception out of the completion callback must not be taken for a failed download,
            // which would fetch the file again.
            throw std::runtime_error("boom in the caller");
        },
        [](std::int64_t) {});
    ASSERT_TRUE(Pump([&] { return calls > 0; }));
    // Ten more frames give a second call the chance to show.
    Engine().RunFrames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_TRUE(Logs().Contains("boom in the caller", engine::LogType::Exception));
}

TEST_F(HttpDownloadTest, UnsafeAndMarkerNamesAreRefusedAndCalledBackWithFailure) {
    // The first and fourth names climb out with .., the second is absolute, and the third has a
    // backslash. x.dc would be its own marker, since MarkerPath replaces the extension with .dc.
    const char* names[] = {"../escape.ab", "/abs.ab", "a\\b.ab", "sub/../../x.ab", "x.dc", "sub/y.dcz"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        int calls = 0;
        // Starts set, so nullopt has to come from the callback.
        std::optional<std::string> got = "unset";
        HttpDownload::Download(
            name, Md5("x"), 1,
            [&](std::optional<std::string> p) {
                got = std::move(p);
                ++calls;
            },
            [](std::int64_t) {});
        // The refusal is logged during the call itself, before any frame runs; the callback is
        // checked after five frames.
        EXPECT_TRUE(Logs().Contains("refused the file name", engine::LogType::Error));
        Engine().RunFrames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(got, std::nullopt);
        // Otherwise the message for this name would satisfy the check for the next.
        Logs().Clear();
    }
    EXPECT_TRUE(server.Requests().empty());
    // Seen from writable/temp, ../escape.ab would land in writable.
    EXPECT_FALSE(Dir().Exists("writable/escape.ab"));
    EXPECT_FALSE(Dir().Exists("escape.ab"));
    EXPECT_TRUE(Files::ListFiles(HttpDownload::DownloadDir(), "*", true).empty());
}

}  // namespace
