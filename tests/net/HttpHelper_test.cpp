// HttpHelper against a loopback HTTP server started by each test, on the virtual clock.
#include "net/HttpHelper.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/asset/Texture2D.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "net/NetFixture.h"
#include "bind/Bindings.h"
#include "script/lua/LuaRuntime.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using host::HttpHelper;

// Collects what one Post callback delivered. The optionals keep a null result apart from an empty
// string, and the count shows a handler that ran twice, which the last stored values alone would
// hide.
struct PostResult {
    int calls = 0;
    std::optional<std::string> text, bytes;
    bool isError = false;
    std::string error;
};

// The returned handler holds a reference to r, so r must outlive the request; the tests pump
// frames until calls rises before r goes out of scope. A second call overwrites the first one's
// values but still counts.
HttpHelper::PostHandler Record(PostResult& r) {
    return [&r](std::optional<std::string> text, std::optional<std::string> bytes, bool isError, std::string error) {
        ++r.calls;
        r.text = std::move(text);
        r.bytes = std::move(bytes);
        r.isError = isError;
        r.error = std::move(error);
    };
}

// A short tone encoded by libsndfile in the given container.
std::string EncodeTone(const std::string& path, int format) {
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A container that can't be opened yields an empty string.
    if (!f) return {};
    // 4000 mono samples at 8000 Hz last 0.5 seconds, the length the audio test checks.
    std::vector<float> samples(4000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the container on disk, so it must come before the file is read back.
    sf_close(f);
    FILE* in = std::fopen(path.c_str(), "rb");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) out.append(buf, n);
    std::fclose(in);
    return out;
}

// Each test gets its own engine, temporary directory and running server. Requests go out over
// loopback and their handlers run while the test pumps frames; the route handlers run on server
// threads and share lastBody and lastType with the test through the mutex.
class HttpHelperTest : public ::testing::Test {
protected:
    gh::test::LogCapture log;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    gh::test::TempDir tmp{"httphelper"};
    gh::test::HttpServer http;
    std::mutex mutex;  // the server's handlers run on its threads
    std::string lastBody, lastType;
    // Returns a copy made under the lock, so the caller can compare it while a server thread
    // stores the next body.
    std::string LastBody() {
        std::lock_guard lock(mutex);
        return lastBody;
    }
    std::string LastType() {
        std::lock_guard lock(mutex);
        return lastType;
    }

    void SetUp() override {
        http.server().Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            lastBody = req.body;
            lastType = req.get_header_value("Content-Type");
            // The prefix tells an answer that came back from the server apart from the request
            // text itself.
            res.set_content("got:" + req.body, "text/plain");
        });
        http.server().Post("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>no such page</html>", "text/html");
        });
        // Engine objects belong to the main thread: encode the picture before serving it.
        auto png = engine::Texture2D(3, 2).EncodeToPNG();
        // The handler owns a plain copy of the encoded bytes, so serving the picture touches no
        // engine object on a server thread.
        http.server().Get("/image.png", [bytes = std::string(png.begin(), png.end())](const httplib::Request&,
                                                                                      httplib::Response& res) {
            res.set_content(bytes, "image/png");
        });
        http.server().Get(R"(/tone\.(wav|ogg))", [this](const httplib::Request& req, httplib::Response& res) {
            // Requests for the same extension write the same temporary file, so the lock covers
            // encoding and reading it back.
            std::lock_guard lock(mutex);
            bool ogg = req.path.ends_with(".ogg");
            std::string bytes = EncodeTone(tmp.Path(ogg ? "t.ogg" : "t.wav"),
                                           ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16);
            res.set_content(bytes, "application/octet-stream");
        });
        // Each connection serves one request and is then closed, so no idle connection is kept for
        // a later one.
        http.server().set_keep_alive_max_count(1);
        http.Start();
        HttpHelper::Init();
    }
    // Members are destroyed in reverse order, which would stop the server before the engine.
    // Resetting the engine here ends it while the server and the captured log still exist.
    void TearDown() override { engine.reset(); }
};

TEST_F(HttpHelperTest, PostToAnUnreachableHostReportsANetworkErrorWithNullResults) {
    PostResult r;
    HttpHelper::Post("http://127.0.0.1:" + std::to_string(gh::test::UnusedPort()) + "/", "x", Record(r));
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return r.calls > 0; }));
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.isError);
    EXPECT_FALSE(r.text.has_value());
    EXPECT_FALSE(r.bytes.has_value());
    EXPECT_FALSE(r.error.empty());
}

// isError stays false for an HTTP status such as 404: the server did answer. The same body arrives
// as both text and bytes.
TEST_F(HttpHelperTest, A404AnswerDeliversItsBodyAndIsNoError) {
    PostResult r;
    HttpHelper::Post(http.Url("/missing"), "", Record(r));
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return r.calls > 0; }));
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.text, "<html>no such page</html>");
    EXPECT_EQ(r.bytes, "<html>no such page</html>");
}

TEST_F(HttpHelperTest, TextBodiesAreFormEncodedAndFormsKeepTheirOwnEncoding) {
    PostResult r;
    HttpHelper::Post(http.Url("/echo"), "a b&c=d", Record(r));
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return r.calls > 0; }));
    // The whole string is encoded as one value: the space becomes +, & becomes %26 and = becomes
    // %3D, so the separators in it lose their meaning.
    EXPECT_EQ(LastBody(), "a+b%26c%3Dd");
    EXPECT_EQ(LastType(), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.text, "got:a+b%26c%3Dd");

    engine::WWWForm form;
    form.AddField("name", "x y");
    form.AddField("level", 7);
    PostResult f;
    HttpHelper::Post(http.Url("/echo"), form, Record(f));
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return f.calls > 0; }));
    // In a form only the names and values are encoded, so the & and = between fields stay literal,
    // and the integer 7 is sent as its decimal text.
    EXPECT_EQ(LastBody(), "name=x+y&level=7");
    EXPECT_EQ(LastType(), form.ContentType());
}

TEST_F(HttpHelperTest, TwoRequestsStartedInOneFrameEachCallTheirOwnHandlerOnce) {
    PostResult a, b;
    HttpHelper::Post(http.Url("/echo"), "first", Record(a));
    HttpHelper::Post(http.Url("/echo"), "second", Record(b));
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return a.calls > 0 && b.calls > 0; }));
    // Extra frames after both answers give a repeated callback the chance to show up in the
    // counts.
    engine->RunFrames(3);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.text, "got:first");
    EXPECT_EQ(b.text, "got:second");
}

TEST_F(HttpHelperTest, TextureRequestsDecodeAndOneTiedToADestroyedComponentNeverAnswers) {
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    auto* beh = owner->AddComponent<HttpHelper>();  // any component that runs frame tasks
    int tiedCalls = 0, freeCalls = 0;
    std::shared_ptr<engine::Texture2D> got;
    // This request is tied to beh, while the next one names no component and so has to survive the
    // owner's destruction.
    HttpHelper::GetTexture(*beh, http.Url("/image.png"), false,
                           [&](std::shared_ptr<engine::Texture2D>, bool, std::string) { ++tiedCalls; });
    HttpHelper::GetTexture(http.Url("/image.png"), true, [&](std::shared_ptr<engine::Texture2D> t, bool isError, std::string) {
        ++freeCalls;
        EXPECT_FALSE(isError);
        got = t;
    });
    // Both requests have started but no frame has run since, so the tied one loses its component
    // before it can answer.
    engine::Destroy(owner);
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return freeCalls > 0; }));
    // The free answer may come first; these frames leave time for a wrong answer from the tied
    // request.
    engine->RunFrames(5);
    EXPECT_EQ(tiedCalls, 0);
    ASSERT_NE(got, nullptr);
    // The size matches the 3 by 2 picture encoded in SetUp, which shows that the body was really
    // decoded.
    EXPECT_EQ(got->Width(), 3);
    EXPECT_EQ(got->Height(), 2);
    // The helper keeps nothing: the handler's share is the only one.
    EXPECT_EQ(got.use_count(), 1);
}

TEST_F(HttpHelperTest, AudioClipsDecodeFromWavAndOgg) {
    struct Case {
        const char* path;
        engine::AudioType type;
    };
    for (Case c : {Case{"/tone.wav", engine::AudioType::WAV}, Case{"/tone.ogg", engine::AudioType::OGGVORBIS}}) {
        SCOPED_TRACE(c.path);
        int calls = 0;
        std::shared_ptr<engine::AudioClip> clip;
        std::string error;
        HttpHelper::GetAudioClip(http.Url(c.path), c.type, [&](std::shared_ptr<engine::AudioClip> a, bool isError, std::string e) {
            ++calls;
            EXPECT_FALSE(isError);
            clip = a;
            error = e;
        });
        ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return calls > 0; }));
        ASSERT_NE(clip, nullptr) << error;
        // 4000 samples / 8000 Hz = 0.5 seconds; the tolerance of 0.01 allows a difference of 80
        // samples.
        EXPECT_NEAR(clip->Length(), 0.5, 0.01);
        EXPECT_EQ(clip->Channels(), 1);
        // The callback's parameter is gone by now, so clip must hold the only share.
        EXPECT_EQ(clip.use_count(), 1);
    }
}

// Init can be called repeatedly: with a live object it changes nothing, and after that object is
// destroyed it makes a new one.
TEST_F(HttpHelperTest, ASecondInitKeepsTheObjectAndADestroyedOneIsMadeAgain) {
    HttpHelper* first = HttpHelper::Inst();
    ASSERT_NE(first, nullptr);
    HttpHelper::Init();
    EXPECT_EQ(HttpHelper::Inst(), first);
    EXPECT_TRUE(first->GetGameObject()->IsDontDestroyOnLoad());
    EXPECT_EQ(first->GetGameObject()->name, "HttpHelper");
    engine::Destroy(first->GetGameObject());
    // No frame runs between Destroy and this call, so Init must already treat the old object as
    // gone.
    HttpHelper::Init();
    EXPECT_NE(HttpHelper::Inst(), nullptr);
    // Only the address of first is compared here; the object behind it was destroyed and must not
    // be used.
    EXPECT_NE(HttpHelper::Inst(), first);
}

// Scripts get the handler's arguments in order: text, bytes, isError, error.
TEST_F(HttpHelperTest, ScriptHandlersReceiveTheArgumentsInOrder) {
    script::LuaRuntime rt;
    host::bind::Object(rt.State());
    host::bind::Component(rt.State());
    host::bind::HttpHelper(rt.State());
    // The script handler stores its four arguments in the global table got, which stays nil until
    // the answer arrives and so serves as the condition for the wait below.
    ASSERT_TRUE(rt.DoString("HttpHelper.Post('" + http.Url("/echo") +
                            "', 'q', function(text, bytes, isError, err) got = {text, bytes, isError, err} end)"))
        << log.Dump();
    ASSERT_TRUE(gh::test::PumpUntil(*engine, [&] { return rt.DoChunk("return got ~= nil", "=q").value.AsBool(); }));
    // The body q needs no encoding, so text and bytes are both got:q. Lua can't concatenate a
    // boolean, hence tostring; it can't concatenate nil either, so the error must be an empty
    // string on success, which leaves the final bar with nothing after it.
    EXPECT_EQ(rt.DoChunk("return got[1] .. '|' .. got[2] .. '|' .. tostring(got[3]) .. '|' .. got[4]", "=q").value.AsString(),
              "got:q|got:q|false|");
}

}  // namespace
