/*
 * Drives web requests from start to finish inside a frame-based engine, against a local HTTP
 * server, silent or closed ports and local files. A request is created, sent, and then completes
 * while frames are pumped; its status, error text and download handler are read afterwards. Most
 * tests share a fixture whose server handlers record what arrived, under a mutex because they run
 * on server threads. The last tests deal with a missing or destroyed engine and with frames that
 * wait for an answer.
 */
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "NetTestSupport.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/IoActivity.h"
#include "engine/core/GameObject.h"
#include "engine/net/DownloadHandlerAudioClip.h"
#include "engine/net/DownloadHandlerTexture.h"
#include "engine/net/WWWForm.h"
#include "engine/net/WebRequestAsyncOperation.h"
#include "engine/platform/Paths.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// A component with no behaviour of its own; the await test needs one to start its task on.
class TaskOwner : public Component {
public:
    const char* TypeName() const override { return "TaskOwner"; }
};

// Holds each byte value once, so a body that were treated as text, cut at a zero byte or changed
// above 127 would not compare equal.
std::vector<std::uint8_t> AllBytes() {
    std::vector<std::uint8_t> v(256);
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never reach 256.
    for (int i = 0; i < 256; ++i) v[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return v;
}

// 16-bit mono PCM WAV of `frames` samples at 8000 Hz.
std::string WavBytes(int frames) {
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine. 8000
    // is 0x1F40 and becomes 40 1F 00 00.
    auto u32 = [](std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [](std::string& s, std::uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
    std::string w = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 2 bytes per sample. 800 frames give 1636.
    u32(w, 36 + frames * 2);
    w += "WAVEfmt ";
    // The format chunk has 16 bytes: format 1 for PCM, 1 channel, the sample rate, the byte rate,
    // the bytes per frame and the bits per sample. The byte rate must agree with the others: 8000
    // samples of 2 bytes are 16000.
    u32(w, 16);
    u16(w, 1);
    u16(w, 1);
    u32(w, 8000);
    u32(w, 16000);
    u16(w, 2);
    u16(w, 16);
    w += "data";
    u32(w, static_cast<std::uint32_t>(frames * 2));
    // The mask keeps samples in 0 to 32767, so none turns negative as a signed 16-bit value.
    // Sample 338 would be 32786 and wraps to 18.
    for (int i = 0; i < frames; ++i) u16(w, static_cast<std::uint16_t>((i * 97) & 0x7FFF));
    return w;
}

class WebRequestTest : public ::testing::Test {
protected:
    // Handlers are registered before Start, so no request can meet a half-filled route table.
    void SetUp() override {
        auto& s = server.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello web", "text/plain"); });
        s.Get("/bom", [](const httplib::Request&, httplib::Response& res) { res.set_content("\xEF\xBB\xBFtext", "text/plain"); });
        s.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            const auto b = AllBytes();
            res.set_content(std::string(b.begin(), b.end()), "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>no such page</html>", "text/html");
        });
        // Stores what the server really received, so tests can check the bytes on the wire and not
        // only the request's own view of them.
        s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            lastBody = req.body;
            lastType = req.get_header_value("Content-Type");
            lastMethod = req.method;
            // Without this, fields from an earlier multipart post would still be there when a
            // later test step compares the map.
            parts.clear();
            for (const auto& [name, file] : req.files) parts[name] = file.filename + "|" + file.content_type + "|" + file.content;
            res.set_content("got:" + req.body, "text/plain");
        });
        s.Get("/png", [](const httplib::Request&, httplib::Response& res) {
            // The picture is encoded on the spot: 3 by 2 pixels with opaque red at 0,0, which the
            // texture test looks for after decoding.
            Texture2D t(3, 2);
            t.SetPixel32(0, 0, Color32{255, 0, 0, 255});
            const auto png = t.EncodeToPNG();
            res.set_content(std::string(png.begin(), png.end()), "image/png");
        });
        s.Get("/wav", [](const httplib::Request&, httplib::Response& res) { res.set_content(WavBytes(800), "audio/wav"); });
        server.Start();
        owner = GameObject::Create("Owner")->AddComponent<TaskOwner>();
    }

    // Sends and pumps frames until done.
    std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> r) {
        r->SendWebRequest();
        EXPECT_TRUE(gh::test::PumpUntil(engine, [&] { return r->IsDone(); })) << r->Url();
        return r;
    }

    gh::test::LogCapture log;
    Engine engine;
    gh::test::HttpServer server;
    TaskOwner* owner = nullptr;
    // Guards the last* strings and parts. Tests hold it only once their request is done, because
    // the echo handler needs it to answer.
    std::mutex mutex;
    std::string lastBody, lastType, lastMethod;
    std::map<std::string, std::string> parts;  // multipart fields as the server parsed them
};

TEST_F(WebRequestTest, GetDeliversTextAndBytes) {
    auto text = Run(WebRequest::Get(server.Url("/text")));
    EXPECT_FALSE(text->IsNetworkError());
    EXPECT_FALSE(text->IsHttpError());
    EXPECT_EQ(text->ResponseCode(), 200);
    EXPECT_EQ(text->Error(), "");
    EXPECT_EQ(text->GetDownloadHandler()->Text(), "hello web");
    // The server sends the name as "Content-Type", so the lookup has to ignore letter case.
    EXPECT_EQ(text->GetResponseHeader("content-type"), "text/plain");

    auto bytes = Run(WebRequest::Get(server.Url("/bytes")));
    EXPECT_EQ(bytes->GetDownloadHandler()->Data(), AllBytes());
    EXPECT_FLOAT_EQ(bytes->DownloadProgress(), 1.0f);

    auto bom = Run(WebRequest::Get(server.Url("/bom")));
    EXPECT_EQ(bom->GetDownloadHandler()->Text(), "text");
    // Text drops the UTF-8 byte order mark but Data keeps it: 3 bytes of mark and 4 of "text" make
    // 7.
    EXPECT_EQ(bom->GetDownloadHandler()->Data().size(), 7u);
}

TEST_F(WebRequestTest, HttpErrorStatusDeliversTheBodyAndIsNoNetworkError) {
    // The path has only a GET handler, so the server answers the POST with 404 by itself, while
    // the GET gets the page with its own body.
    auto r = Run(WebRequest::Post(server.Url("/missing"), "x"));
    auto g = Run(WebRequest::Get(server.Url("/missing")));
    for (const auto& req : {r, g}) {
        EXPECT_FALSE(req->IsNetworkError());
        EXPECT_TRUE(req->IsHttpError());
        EXPECT_EQ(req->ResponseCode(), 404);
    }
    EXPECT_EQ(g->GetDownloadHandler()->Text(), "<html>no such page</html>");
    EXPECT_NE(g->Error().find("404"), std::string::npos) << g->Error();
}

TEST_F(WebRequestTest, UnreachableHostIsANetworkErrorWithAReason) {
    auto r = Run(WebRequest::Post("http://127.0.0.1:" + std::to_string(gh::test::UnusedPort()) + "/x", "payload"));
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_FALSE(r->Error().empty());
    // No HTTP answer arrived, so there is no status to report and the code stays 0.
    EXPECT_EQ(r->ResponseCode(), 0);
}

TEST_F(WebRequestTest, UnsupportedSchemesFailWithoutTouchingTheNetwork) {
    // The last entry does use the file scheme but has no absolute path after it, and it is refused
    // like the others.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "no-scheme-at-all", "file://relative/path"}) {
        auto r = WebRequest::Get(url);
        r->SendWebRequest();
        EXPECT_FALSE(r->IsDone()) << url;  // reported between frames, like any other outcome
        // A single frame is enough, since no transfer has to be waited for.
        engine.Frame();
        EXPECT_TRUE(r->IsDone()) << url;
        EXPECT_TRUE(r->IsNetworkError()) << url;
        EXPECT_FALSE(r->Error().empty()) << url;
    }
}

TEST_F(WebRequestTest, TwoRequestsStartedInOneFrameBothComplete) {
    auto a = WebRequest::Get(server.Url("/text"));
    auto b = WebRequest::Get(server.Url("/bytes"));
    // Both are sent before any frame runs, so neither may replace or block the other.
    auto opA = a->SendWebRequest();
    auto opB = b->SendWebRequest();
    EXPECT_TRUE(gh::test::PumpUntil(engine, [&] { return opA->IsDone() && opB->IsDone(); }));
    EXPECT_EQ(a->GetDownloadHandler()->Text(), "hello web");
    EXPECT_EQ(b->GetDownloadHandler()->Data().size(), 256u);
}

TEST_F(WebRequestTest, PostTextIsFormEncoded) {
    auto r = Run(WebRequest::Post(server.Url("/echo"), "a b&c=d"));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lastMethod, "POST");
    // The text is encoded as one value: "&" and "=" become %26 and %3D and do not separate fields.
    EXPECT_EQ(lastBody, "a+b%26c%3Dd");
    EXPECT_EQ(lastType, "application/x-www-form-urlencoded");
    EXPECT_EQ(r->GetDownloadHandler()->Text(), "got:a+b%26c%3Dd");
}

TEST_F(WebRequestTest, EmptyPostSendsNoBody) {
    auto r = Run(WebRequest::Post(server.Url("/echo"), ""));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(lastMethod, "POST");
    EXPECT_EQ(lastBody, "");
    EXPECT_EQ(r->GetDownloadHandler()->Text(), "got:");
}

TEST_F(WebRequestTest, PostRawBytesAndFormsCarryTheirContentTypes) {
    // The middle byte is zero, which shows that raw bodies are sent by length and without form
    // encoding.
    Run(WebRequest::Post(server.Url("/echo"), std::vector<std::uint8_t>{1, 0, 2}, "application/x-device"));
    {
        // The inner scope gives the mutex back before the next Run. If the test still held it, the
        // echo handler could not answer and the form request would not complete.
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(lastBody, std::string("\x01\x00\x02", 3));
        EXPECT_EQ(lastType, "application/x-device");
    }
    WWWForm form;
    form.AddField("user", "a b");
    form.AddBinaryData("file", {9, 8, 7}, "f.bin");
    Run(WebRequest::PostForm(server.Url("/echo"), form));
    std::lock_guard<std::mutex> lock(mutex);
    // The header must carry the form's own boundary, or the server could not split the body into
    // the parts compared next.
    EXPECT_EQ(lastType, form.ContentType());
    // Each value reads file name, type, content. The text field has no file name, so its value
    // begins with the separator.
    EXPECT_EQ(parts, (std::map<std::string, std::string>{
                         {"user", "|text/plain; charset=utf-8|a b"},
                         {"file", "f.bin|application/octet-stream|" + std::string("\x09\x08\x07")}}));
}

TEST_F(WebRequestTest, HeadersWithLineBreaksAreRefused) {
    auto r = WebRequest::Get(server.Url("/text"));
    // A line break in a value would start a second header, so it is refused when the header is
    // set, before anything is sent.
    EXPECT_THROW(r->SetRequestHeader("X-A", "v\r\nX-B: injected"), std::invalid_argument);
    EXPECT_THROW(r->SetRequestHeader("Bad Name", "v"), std::invalid_argument);
    // The content type becomes a header as well and gets the same check, here already while the
    // request is being built.
    EXPECT_THROW(WebRequest::Post(server.Url("/echo"), std::vector<std::uint8_t>{1}, "text/plain\r\nX: y"), std::invalid_argument);
    EXPECT_THROW(WebRequest("http://x/", "BREW"), std::invalid_argument);
}

TEST_F(WebRequestTest, TextureAndAudioDownloadsDecode) {
    auto tex = Run(WebRequest::GetTexture(server.Url("/png"), true));
    // The request hands out its handler as the base type, so the decoded texture is reached
    // through a cast.
    auto th = std::dynamic_pointer_cast<DownloadHandlerTexture>(tex->GetDownloadHandler());
    ASSERT_TRUE(th && th->GetTexture());
    EXPECT_EQ(th->GetTexture()->Width(), 3);
    EXPECT_EQ(th->GetTexture()->Height(), 2);
    // With true passed to GetTexture the result is marked as not readable, yet its pixels can
    // still be fetched here.
    EXPECT_FALSE(th->GetTexture()->readable);
    EXPECT_EQ(th->GetTexture()->GetPixel32(0, 0).r, 255);

    auto clip = Run(WebRequest::GetAudioClip(server.Url("/wav"), AudioType::WAV));
    auto ah = std::dynamic_pointer_cast<DownloadHandlerAudioClip>(clip->GetDownloadHandler());
    ASSERT_TRUE(ah && ah->GetAudioClip());
    EXPECT_EQ(ah->GetAudioClip()->Samples(), 800);
    // 800 samples at 8000 per second last 0.1 seconds.
    EXPECT_NEAR(ah->GetAudioClip()->Length(), 0.1f, 1e-4);
    // The clip takes its name from the last part of the URL path.
    EXPECT_EQ(ah->GetAudioClip()->name, "wav");
}

TEST_F(WebRequestTest, UndecodableBodiesGiveNoResultAndAnError) {
    auto tex = Run(WebRequest::GetTexture(server.Url("/text")));
    // The transfer itself worked, so this is not a network error. The failed decoding shows in
    // Error and in the missing texture.
    EXPECT_FALSE(tex->IsNetworkError());
    EXPECT_FALSE(tex->Error().empty());
    EXPECT_EQ(std::dynamic_pointer_cast<DownloadHandlerTexture>(tex->GetDownloadHandler())->GetTexture(), nullptr);

    // The bytes are a valid WAV, but the requested type decides: asking for MOD gives no clip and
    // an error that names the type.
    auto mod = Run(WebRequest::GetAudioClip(server.Url("/wav"), AudioType::MOD));
    EXPECT_EQ(std::dynamic_pointer_cast<DownloadHandlerAudioClip>(mod->GetDownloadHandler())->GetAudioClip(), nullptr);
    EXPECT_NE(mod->Error().find("MOD"), std::string::npos) << mod->Error();

    // A 404 page is delivered, not decoded.
    log.Clear();
    auto missing = Run(WebRequest::GetTexture(server.Url("/missing")));
    EXPECT_TRUE(missing->IsHttpError());
    EXPECT_EQ(std::dynamic_pointer_cast<DownloadHandlerTexture>(missing->GetDownloadHandler())->GetTexture(), nullptr);
    // No decoding message may appear for an error page. The log was cleared first, because the
    // earlier failures in this test could have left one.
    EXPECT_FALSE(log.Contains("decodable")) << log.Dump();
}

TEST_F(WebRequestTest, FileUrlsReadLocalFilesOneFrameLater) {
    gh::test::TempDir dir("webreq");
    dir.Write("pkg/update.json", "{\"resVer\":\"1.0.2\"}");
    // The package directory is static state, so the test resets it at the end. Given as a file
    // URL, it makes PackageFile return URLs that a request can open.
    Paths::SetPackageDir("file://" + dir.path() + "/pkg");
    auto r = WebRequest::Get(Paths::PackageFile("update.json"));
    r->SendWebRequest();
    EXPECT_FALSE(r->IsDone());
    // Even a local read finishes in a frame and not inside SendWebRequest, so callers see the same
    // order as with HTTP.
    engine.Frame();
    ASSERT_TRUE(r->IsDone());
    EXPECT_FALSE(r->IsNetworkError()) << r->Error();
    EXPECT_EQ(r->GetDownloadHandler()->Text(), "{\"resVer\":\"1.0.2\"}");

    auto missing = Run(WebRequest::Get(Paths::PackageFile("Icon.png")));
    // A missing file is reported as a network error, since there is no HTTP status to carry it.
    EXPECT_TRUE(missing->IsNetworkError());
    EXPECT_TRUE(missing->GetDownloadHandler()->Data().empty());
    Paths::Reset();
}

// r is taken by value so that the coroutine keeps the request alive while suspended. out is only a
// pointer, so its target must outlive the task.
FrameTask AwaitRequest(std::shared_ptr<WebRequest> r, std::optional<std::string>* out) {
    // The await yields the operation, and its webRequest leads back to the finished request.
    auto op = co_await r->SendWebRequest();
    *out = op->webRequest->GetDownloadHandler()->Text();
}

TEST_F(WebRequestTest, FrameTasksAwaitTheRequest) {
    std::optional<std::string> got;
    owner->StartTask(AwaitRequest(WebRequest::Get(server.Url("/text")), &got));
    // Starting the task runs it no further than the await; the text arrives during later frames.
    EXPECT_FALSE(got);
    EXPECT_TRUE(gh::test::PumpUntil(engine, [&] { return got.has_value(); }));
    EXPECT_EQ(*got, "hello web");
}

TEST_F(WebRequestTest, AbortEndsTheRequestAsANetworkError) {
    gh::test::TcpListener silent;  // accepts the connection, never answers
    ASSERT_TRUE(silent.ok());
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
    r->SendWebRequest();
    // Gives the request some frames to finish by mistake; with a peer that stays silent it must
    // still be open.
    engine.RunFrames(3);
    EXPECT_FALSE(r->IsDone());
    r->Abort();
    // Abort completes the request at once, without needing another frame.
    EXPECT_TRUE(r->IsDone());
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_EQ(r->Error(), "Request aborted");
    engine.RunFrames(2);  // nothing left to report
    EXPECT_EQ(r->Error(), "Request aborted");
}

TEST_F(WebRequestTest, SendingTwiceIsAnErrorThatChangesNothing) {
    auto r = Run(WebRequest::Get(server.Url("/text")));
    // The second send just logs an error. The finished result, including the text already
    // downloaded, stays readable.
    r->SendWebRequest();
    EXPECT_TRUE(log.Contains("already sent", LogType::Error));
    EXPECT_EQ(r->GetDownloadHandler()->Text(), "hello web");
}

TEST(WebRequestLifetime, ARequestNeverCompletesAfterItsEngineIsGone) {
    gh::test::LogCapture log;
    gh::test::TcpListener silent;
    ASSERT_TRUE(silent.ok());
    std::shared_ptr<WebRequest> r;
    {
        // The scope destroys the engine while the request is in flight; r outlives it and keeps
        // the request object valid for the checks below.
        Engine first;
        r = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.Port()) + "/");
        r->SendWebRequest();
        first.RunFrames(2);
        ASSERT_FALSE(r->IsDone());
    }
    Engine second;
    // Frames of another engine must not pick up a request that was started under the first one.
    second.RunFrames(5);
    EXPECT_FALSE(r->IsDone());
    r->Abort();  // dropped requests stay as they are
    EXPECT_FALSE(r->IsDone());

    // The next engine serves new requests.
    gh::test::TempDir dir("webreq2");
    const std::string file = dir.Write("a.txt", "A");
    // A new file request shows that dropping the old one left nothing behind that blocks later
    // work.
    auto fresh = WebRequest::Get("file://" + file);
    fresh->SendWebRequest();
    EXPECT_TRUE(gh::test::PumpUntil(second, [&] { return fresh->IsDone(); }));
    EXPECT_EQ(fresh->GetDownloadHandler()->Text(), "A");
}

TEST(WebRequestLifetime, SendingWithoutAnEngineFailsAtOnce) {
    gh::test::LogCapture log;
    // There is no fixture here because it would create an engine. With no frames to report
    // through, the failure has to be visible right after SendWebRequest.
    auto r = WebRequest::Get("http://127.0.0.1:1/");
    r->SendWebRequest();
    EXPECT_TRUE(r->IsDone());
    EXPECT_TRUE(r->IsNetworkError());
    EXPECT_TRUE(log.Contains("no engine", LogType::Error));
}

}  // namespace

namespace {

// On the paced virtual clock a frame waits for a request's answer (the server holds it until
// a frame waits), so the request completes in a few frames of a minute each, well within
// real seconds; unpaced, those frames would have run out before any answer came.
TEST(WebRequestPacing, AFrameWaitsForTheAnswerInFlight) {
    Engine engine(nettest::PacedClock());
    // The peer sends this fixed answer only once a frame is waiting, so the request cannot finish
    // by luck before the wait happens.
    nettest::ScriptedPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
                               {.closeAfterAnswer = true, .answerOnceAFrameWaits = true});
    auto request = WebRequest::Get(peer.Url());
    request->SendWebRequest();
    // At most 8 frames may pass. The bound of 30 would be missed if even one frame lasted its full
    // minute of real time.
    EXPECT_LT(nettest::FramesUntil(engine, [&] { return request->IsDone(); }, 8), 30.0);
    EXPECT_TRUE(peer.SawAFrameWait());
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->GetDownloadHandler()->Text(), "ok");
    // A finished request must take back its pending count, or later frames would go on waiting for
    // it.
    EXPECT_EQ(IoActivity::PendingCount(), 0);
}

}  // namespace
