/*
 * Exercises the HTTP client against loopback peers, both with blocking reads and with async
 * requests whose callbacks run on a ThreadPool. The fixture's server hands out a 10000-byte
 * pattern and records the Range header of each request for it; answers that must stall or ignore a
 * range come from a ScriptedPeer. Async fixture tests pass an AsyncProbe's handlers to the
 * request, wait for its ended event and only then read its plain fields. Failures arrive as a
 * thrown WebError in sync calls and as the argument of onEnd in async ones.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "NetTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/IoActivity.h"
#include "engine/net/ManualResetEvent.h"
#include "engine/net/ObjectDisposedError.h"
#include "engine/net/ThreadPool.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Builds n letters that depend on their position. The i / 251 term shifts the cycle every 251
// bytes, so a lost or swapped piece shows up when bodies are compared: index 251 gives (1757 + 1)
// % 26 = 16, a 'q', where the plain cycle would give 'p'.
std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

// Collects what an async request hands over, checking the callback rules as it goes.
struct AsyncProbe {
    explicit AsyncProbe(ThreadPool& pool) : pool(pool) {}
    // The handlers capture this, so the probe has to live until onEnd has run; the tests see to
    // that by waiting on ended.
    AsyncHttpRequest::Handlers Handlers() {
        AsyncHttpRequest::Handlers h;
        h.onResponse = [this](const AsyncHttpRequest::ResponseInfo& info) {
            Enter();
            status = info.statusCode;
            ++responses;
            Leave();
        };
        h.onPiece = [this](std::span<const std::uint8_t> piece) {
            Enter();
            // The response must have been reported, exactly once, before any piece comes.
            if (responses != 1) order = false;
            maxPiece = std::max(maxPiece, piece.size());
            // The span does not own its bytes, so they are copied during the call.
            body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
            ++pieces;
            // Runs after the counting, so a piece whose hook throws is still counted.
            if (onPiece) onPiece();
            Leave();
        };
        h.onEnd = [this](const WebError* e) {
            Enter();
            // A null pointer means success. The error is copied because the test reads it after
            // the callback has returned.
            if (e) error.emplace(*e);
            ++ends;
            Leave();
            // Set last, so a test woken by Wait sees the final counts and the error without
            // needing a lock.
            ended.Set();
        };
        return h;
    }
    // Notes broken rules in flags that the test checks later. fetch_add returns the count before
    // the increment, so anything but 0 means another callback is still inside.
    void Enter() {
        if (!pool.IsWorkerThread()) offPool = true;
        if (inside.fetch_add(1) != 0) overlapped = true;
    }
    void Leave() { inside.fetch_sub(1); }

    ThreadPool& pool;
    // These are atomic because they must hold up even if callbacks do overlap. The plain fields
    // below rely on callbacks coming one at a time.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false}, offPool{false};
    bool order = true;
    int status = 0, responses = 0, pieces = 0, ends = 0;
    std::size_t maxPiece = 0;
    std::string body;
    std::optional<WebError> error;
    // An optional hook, run on the pool thread within each piece.
    std::function<void()> onPiece;
    ManualResetEvent ended;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The handler runs on a server thread while LastRange is called from the test's,
                // hence the lock.
                std::lock_guard<std::mutex> lock(mutex);
                // "(none)" marks a request that came without the header; LastRange returns "" when
                // no request has come at all.
                ranges.push_back(req.has_header("Range") ? req.get_header_value("Range") : "(none)");
            }
            // Hands over the whole file even for a ranged request; httplib cuts out the range and
            // answers 206 itself.
            res.set_content(data, "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file"); });
        server.Start();
    }
    std::string LastRange() {
        std::lock_guard<std::mutex> lock(mutex);
        return ranges.empty() ? "" : ranges.back();
    }

    gh::test::LogCapture log;
    gh::test::HttpServer server;
    const std::string data = Pattern(10000);
    std::mutex mutex;
    std::vector<std::string> ranges;
};

// Reads until Read returns 0, which means the end of the body. Reads may come back shorter than
// the buffer, so only n bytes are appended each time.
std::string ReadAll(HttpResponse& r, std::size_t chunk) {
    std::string out;
    std::vector<std::uint8_t> buf(chunk);
    while (const std::size_t n = r.Read(buf)) {
        EXPECT_LE(n, chunk);
        out.append(reinterpret_cast<const char*>(buf.data()), n);
    }
    return out;
}

TEST_F(HttpClientTest, SyncGetStreamsTheBodyInReadsOfAtMostTheBufferSize) {
    auto r = HttpClient::Get(server.Url("/file"), 5000);
    EXPECT_EQ(r->StatusCode(), 200);
    EXPECT_EQ(r->StatusDescription(), "OK");
    EXPECT_EQ(r->ContentLength(), 10000);
    EXPECT_EQ(ReadAll(*r, 256), data);
    EXPECT_EQ(LastRange(), "(none)");
    std::uint8_t b[4];
    EXPECT_EQ(r->Read(b), 0u);  // stays at the end
    r->Close();
    // A second Close is allowed, but a Read after it throws instead of reporting the end with 0.
    r->Close();
    EXPECT_THROW(r->Read(b), ObjectDisposedError);
}

TEST_F(HttpClientTest, SyncGetFollowsRedirectsAndReadsEmptyBodies) {
    auto r = HttpClient::Get(server.Url("/redirect"), 5000);
    EXPECT_EQ(ReadAll(*r, 4096), data);
    auto e = HttpClient::Get(server.Url("/empty"), 5000);
    EXPECT_EQ(ReadAll(*e, 256), "");
}

TEST_F(HttpClientTest, ErrorStatusIsAProtocolErrorWithCodeAndDescription) {
    try {
        // Get itself throws on the 404, so the caller gets no response object to read "gone" from.
        HttpClient::Get(server.Url("/missing"), 5000);
        FAIL() << "no error";
    } catch (const WebError& e) {
        EXPECT_EQ(e.Status(), WebErrorStatus::ProtocolError);
        EXPECT_STREQ(e.StatusName(), "ProtocolError");
        EXPECT_EQ(e.HttpStatusCode(), 404);
        EXPECT_EQ(e.HttpStatusDescription(), "Not Found");
        EXPECT_NE(std::string(e.what()).find("(404)"), std::string::npos) << e.what();
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectFailure) {
    try {
        HttpClient::Get("http://127.0.0.1:" + std::to_string(gh::test::UnusedPort()) + "/", 5000);
        FAIL() << "no error";
    } catch (const WebError& e) {
        EXPECT_EQ(e.Status(), WebErrorStatus::ConnectFailure) << e.what();
        // No HTTP answer came, so the code stays 0.
        EXPECT_EQ(e.HttpStatusCode(), 0);
        EXPECT_FALSE(std::string(e.what()).empty());
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWaitingForTheHead) {
    gh::test::TcpListener silent;  // the kernel completes the connection; nobody answers
    ASSERT_TRUE(silent.ok());
    const auto start = std::chrono::steady_clock::now();
    try {
        HttpClient::Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/", 200);
        FAIL() << "no error";
    } catch (const WebError& e) {
        EXPECT_EQ(e.Status(), WebErrorStatus::Timeout) << e.what();
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound leaves 10 ms of slack under the 200 ms timeout; the upper one is wide so
    // that a slow machine still passes.
    EXPECT_GE(waited, 0.19);
    EXPECT_LT(waited, 5.0);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "dict://127.0.0.1/"}) {
        try {
            HttpClient::Get(url, 1000);
            // ADD_FAILURE does not leave the test as FAIL would, so the remaining schemes are
            // still tried.
            ADD_FAILURE() << url;
        } catch (const WebError& e) {
            EXPECT_EQ(e.Status(), WebErrorStatus::UnsupportedUrl) << url << ": " << e.what();
        }
    }
}

TEST_F(HttpClientTest, StalledBodyFailsAfterTheReadTimeout) {
    // Promises 100 bytes, sends 10 and then holds the connection open, so the second Read can end
    // only by its timeout.
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
    HttpClient::Options options;
    // Separate from the 5000 passed to Get, which does not bound the later reads here.
    options.readTimeoutMs = 200;
    auto r = HttpClient::Get(peer.Url(), 5000, options);
    std::uint8_t buf[100];
    // Returns what has arrived instead of waiting to fill all 100 bytes.
    EXPECT_EQ(r->Read(buf), 10u);
    try {
        r->Read(buf);
        FAIL() << "no error";
    } catch (const WebError& e) {
        EXPECT_EQ(e.Status(), WebErrorStatus::Timeout) << e.what();
    }
}

TEST_F(HttpClientTest, AbortFromAnotherThreadWakesABlockedRead) {
    // The head arrives without any body, so Get returns and the Read has nothing to deliver.
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    auto r = HttpClient::Get(peer.Url(), 5000);
    // The abort may land before the Read starts or while it blocks; both have to end as
    // RequestCanceled.
    std::thread aborter([&] { r->Abort(); });
    std::uint8_t buf[16];
    try {
        r->Read(buf);
        FAIL() << "no error";
    } catch (const WebError& e) {
        EXPECT_EQ(e.Status(), WebErrorStatus::RequestCanceled);
    }
    aborter.join();
}

TEST_F(HttpClientTest, RangedGetAlwaysSendsTheRangeHeader) {
    ThreadPool pool(2);
    // Offset 0 covers the whole file and must still send "bytes=0-"; 9999 is the last byte and
    // leaves a body of one.
    for (std::int64_t offset : {0, 1, 9999}) {
        AsyncProbe probe(pool);
        // The returned request is dropped at once, so it has to keep itself going until onEnd.
        HttpClient::GetRangeAsync(server.Url("/file"), offset, probe.Handlers(), &pool);
        ASSERT_TRUE(probe.ended.Wait(10000));
        EXPECT_EQ(LastRange(), "bytes=" + std::to_string(offset) + "-");
        EXPECT_FALSE(probe.error) << probe.error->what();
        EXPECT_EQ(probe.status, 206) << offset;
        EXPECT_EQ(probe.body, data.substr(static_cast<std::size_t>(offset)));
    }
    HttpClient::Options options;
    // Zero counts as a range that was set, unlike the default options, with which the plain GET
    // sends no header.
    options.rangeFrom = 0;
    auto r = HttpClient::Get(server.Url("/file"), 5000, options);
    EXPECT_EQ(LastRange(), "bytes=0-");
}

TEST_F(HttpClientTest, AsyncPiecesAreAtMost3072BytesOnPoolThreadsOneAtATime) {
    // Several workers are free, so callbacks could overlap if the request did not run them one
    // after another.
    ThreadPool pool(4);
    AsyncProbe probe(pool);
    HttpClient::GetAsync(server.Url("/file"), probe.Handlers(), {}, &pool);
    ASSERT_TRUE(probe.ended.Wait(10000));
    EXPECT_FALSE(probe.error);
    EXPECT_EQ(probe.body, data);
    EXPECT_LE(probe.maxPiece, AsyncHttpRequest::kPieceSize);
    // Three full pieces of 3072 make 9216 bytes, which leaves 784 for a fourth.
    EXPECT_GE(probe.pieces, 4);  // 10000 bytes cannot fit fewer pieces
    EXPECT_EQ(probe.responses, 1);
    EXPECT_EQ(probe.ends, 1);
    EXPECT_TRUE(probe.order);
    EXPECT_FALSE(probe.offPool);
    EXPECT_FALSE(probe.overlapped);
}

TEST_F(HttpClientTest, AsyncErrorStatusEndsWithTheCodeAndNoBody) {
    ThreadPool pool(1);
    AsyncProbe probe(pool);
    HttpClient::GetRangeAsync(server.Url("/missing"), 0, probe.Handlers(), &pool);
    ASSERT_TRUE(probe.ended.Wait(10000));
    ASSERT_TRUE(probe.error);
    EXPECT_EQ(probe.error->Status(), WebErrorStatus::ProtocolError);
    EXPECT_EQ(probe.error->HttpStatusCode(), 404);
    EXPECT_EQ(probe.error->HttpStatusDescription(), "Not Found");
    // A 404 skips onResponse and onPiece altogether; the code and description come only with the
    // error in onEnd.
    EXPECT_EQ(probe.responses, 0);
    EXPECT_EQ(probe.pieces, 0);
}

TEST_F(HttpClientTest, AsyncRefusedConnectionEndsOnce) {
    ThreadPool pool(1);
    AsyncProbe probe(pool);
    auto req = HttpClient::GetRangeAsync("http://127.0.0.1:" + std::to_string(gh::test::UnusedPort()) + "/", 0,
                                         probe.Handlers(), &pool);
    ASSERT_TRUE(probe.ended.Wait(10000));
    ASSERT_TRUE(probe.error);
    EXPECT_EQ(probe.error->Status(), WebErrorStatus::ConnectFailure);
    // The request may count as finished slightly after onEnd has signalled, so this polls.
    // Checking ends afterwards would also show a second onEnd.
    EXPECT_TRUE(gh::test::WaitFor([&] { return req->IsFinished(); }));
    EXPECT_EQ(probe.ends, 1);
}

TEST_F(HttpClientTest, ServerIgnoringTheRangeDeliversTheWholeFile) {
    const std::string whole = Pattern(5000);
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + whole);
    ThreadPool pool(1);
    AsyncProbe probe(pool);
    // Asks for byte 1000 onwards, but the peer answers 200 with all 5000 bytes. The client passes
    // them on from byte 0, so a caller must look at the status to know where the body starts.
    HttpClient::GetRangeAsync(peer.Url(), 1000, probe.Handlers(), &pool);
    ASSERT_TRUE(probe.ended.Wait(10000));
    EXPECT_FALSE(probe.error);
    EXPECT_EQ(probe.status, 200);
    EXPECT_EQ(probe.body, whole);
    EXPECT_NE(peer.RequestHead().find("Range: bytes=1000-\r\n"), std::string::npos) << peer.RequestHead();
}

TEST_F(HttpClientTest, AbortEndsAStalledAsyncRequestAsCanceled) {
    // Sends 1000 of 100000 bytes and then stalls, so the request stays open until it is aborted.
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + Pattern(1000));
    ThreadPool pool(1);
    AsyncProbe probe(pool);
    ManualResetEvent gotPiece;
    probe.onPiece = [&] { gotPiece.Set(); };
    auto req = HttpClient::GetRangeAsync(peer.Url(), 0, probe.Handlers(), &pool);
    // Waiting for a piece makes sure that the abort hits a transfer already under way.
    ASSERT_TRUE(gotPiece.Wait(10000));
    EXPECT_FALSE(req->IsFinished());
    req->Abort();
    ASSERT_TRUE(probe.ended.Wait(10000));
    ASSERT_TRUE(probe.error);
    EXPECT_EQ(probe.error->Status(), WebErrorStatus::RequestCanceled);
    EXPECT_EQ(probe.body, Pattern(1000));
    req->Abort();  // harmless once ended
    EXPECT_EQ(probe.ends, 1);
}

TEST_F(HttpClientTest, ACallbackThatThrowsEndsTheRequestWithSourceCallback) {
    ThreadPool pool(1);
    AsyncProbe probe(pool);
    probe.onPiece = [] { throw std::runtime_error("disk full"); };
    HttpClient::GetRangeAsync(server.Url("/file"), 0, probe.Handlers(), &pool);
    ASSERT_TRUE(probe.ended.Wait(10000));
    ASSERT_TRUE(probe.error);
    EXPECT_EQ(probe.error->Source(), "callback");
    EXPECT_STREQ(probe.error->what(), "disk full");
    // The file needs at least four pieces, so a count of one shows that delivery stops at the
    // throw.
    EXPECT_EQ(probe.pieces, 1);
    // The exception was logged from a pool thread, so pending messages are delivered before the
    // log is searched.
    Log::DeliverPending();
    EXPECT_TRUE(log.Contains("disk full", LogType::Exception));
}

TEST_F(HttpClientTest, AbortBeforeThePoolStartsTheRequest) {
    ThreadPool pool(1);
    ManualResetEvent gate;
    pool.Post([&] { gate.Wait(10000); });  // keeps the only worker busy
    AsyncProbe probe(pool);
    auto req = HttpClient::GetRangeAsync(server.Url("/file"), 0, probe.Handlers(), &pool);
    // Must come before the gate opens, while the request is still queued behind the blocked
    // worker. onEnd is called all the same, so nobody waiting for the end is left hanging.
    req->Abort();
    gate.Set();
    ASSERT_TRUE(probe.ended.Wait(10000));
    ASSERT_TRUE(probe.error);
    EXPECT_EQ(probe.error->Status(), WebErrorStatus::RequestCanceled);
    EXPECT_EQ(probe.responses, 0);
}

}  // namespace

namespace {

// A ranged download on the pool holds a paced frame (of a minute) until its answer comes; the
// server answers only once a frame waits, and the frame ends with the answer, not the minute.
TEST(HttpClientPacing, APacedFrameWaitsForAnAsyncTransfer) {
    Engine engine(nettest::PacedClock());
    ThreadPool pool(1);
    nettest::ScriptedPeer peer("HTTP/1.1 206 Partial Content\r\nContent-Length: 4\r\nConnection: close\r\n\r\nbody",
                               {.closeAfterAnswer = true, .answerOnceAFrameWaits = true});
    std::atomic<bool> ended{false};
    AsyncHttpRequest::Handlers h;
    // Stays false both when onEnd has not come and when it came with an error, so the final check
    // covers both.
    h.onEnd = [&](const WebError* e) { ended = e == nullptr; };
    auto request = HttpClient::GetRangeAsync(peer.Url(), 0, h, &pool);
    // The predicate is checked before the first frame, so the request must count as pending once
    // GetRangeAsync returns, or no frame would run. The limit of 30 s is half a frame, so sitting
    // out even one full frame fails.
    EXPECT_LT(nettest::FramesUntil(engine, [] { return IoActivity::PendingCount() == 0; }, 8), 30.0);
    EXPECT_TRUE(peer.SawAFrameWait());
    // The pending count may reach zero before the callbacks are done, so ended is read only after
    // this.
    EXPECT_TRUE(gh::test::WaitFor([&] { return request->IsFinished(); }));
    EXPECT_TRUE(ended.load());
}

}  // namespace
