// Pictures and sounds that scripts downloaded through HttpHelper can be handed to the
// components that show or play them, like assets from bundles.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <vector>

#include "engine/asset/Texture2D.h"
#include "engine/platform/Files.h"
#include "net/HttpHelper.h"
#include "script/ScriptHostFixture.h"
#include "support/HttpServer.h"

namespace gh::test {
namespace {

// A short WAV tone, encoded through a file (libsndfile writes files).
std::string Tone(const std::string& path) {
    // libsndfile needs the rate, channels and format filled in before it opens a file for writing.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // An empty result stands for failure, which SetUp turns into a failed assertion.
    if (!f) return {};
    // 800 samples at 8000 a second give a tenth of a second; with one channel, a sample is also a
    // frame, the unit that sf_writef_float counts in.
    std::vector<float> samples(800, 0.25f);
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing completes the file, so it has to come before the bytes are read back.
    sf_close(f);
    return engine::Files::ReadAllText(path).value_or("");
}

class DownloadedAssetsTest : public ScriptHostFixture {
protected:
    void SetUp() override {
        engineOptions.waitForIo = true;
        ScriptHostFixture::SetUp();
        auto png = engine::Texture2D(4, 2).EncodeToPNG();
        const std::string wav = Tone(tmp.Path("tone.wav"));
        ASSERT_FALSE(wav.empty());
        // The bytes are captured by value, because the handler answers requests after SetUp and
        // its locals are gone.
        server.server().Get("/pic.png", [bytes = std::string(png.begin(), png.end())](const httplib::Request&,
                                                                             httplib::Response& res) {
            res.set_content(bytes, "image/png");
        });
        server.server().Get("/tone.wav", [wav](const httplib::Request&, httplib::Response& res) {
            res.set_content(wav, "audio/wav");
        });
        // Both routes are in place before the server begins to answer, and it is up before a
        // script can ask for a URL.
        server.Start();
        Start({{"Main", ""}});
        host::HttpHelper::Init();
    }
    void TearDown() override {
        // The server goes first, so it is no longer answering requests while the script host is
        // torn down.
        server.Stop();
        ScriptHostFixture::TearDown();
    }
    std::string Url(const char* path) const { return server.Url(path); }

    HttpServer server;
};

TEST_F(DownloadedAssetsTest, ImagesAndSoundsTakeWhatTheWebHelperHandedOut) {
    // The results arrive later through callbacks, which park them in the globals tex and clip.
    ASSERT_EQ(Run("HttpHelper.GetTexture('" + Url("/pic.png") + "', false, function(t, isError) tex = t end)\n"
                  "HttpHelper.GetAudioClip('" + Url("/tone.wav") + "', 20, function(c, isError) clip = c end)"),
              "");
    // Runs the engine until both globals are set; if that does not happen within the limit, the
    // log is shown with the failure.
    ASSERT_TRUE(engine->RunUntil([&] { return Eval("tex ~= nil and clip ~= nil").AsBool(); }, 10)) << log.Dump();
    EXPECT_EQ(Run("local image = GameObject('picture'):AddComponent(RawImage)\n"
                  "image.texture = tex\n"
                  "assert(image.texture == tex, 'the image shows the downloaded texture')\n"
                  "local source = GameObject('sound'):AddComponent(AudioSource)\n"
                  "source.clip = clip\n"
                  "assert(source.clip == clip, 'the source holds the downloaded clip')"),
              "");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

// Nothing keeps a download but its holders: once no script handle and no component refers to a
// texture or clip any more, it is gone.
TEST_F(DownloadedAssetsTest, ADownloadLivesAsLongAsAScriptOrAComponentHoldsIt) {
    // The same picture is fetched twice into two globals. The test needs two separate textures,
    // because one is to stay alive on the image while the other goes.
    ASSERT_EQ(Run("HttpHelper.GetTexture('" + Url("/pic.png") + "', false, function(t) tex = t end)\n"
                  "HttpHelper.GetTexture('" + Url("/pic.png") + "', false, function(t) spare = t end)\n"
                  "HttpHelper.GetAudioClip('" + Url("/tone.wav") + "', 20, function(c) clip = c end)"),
              "");
    ASSERT_TRUE(engine->RunUntil([&] { return Eval("tex ~= nil and spare ~= nil and clip ~= nil").AsBool(); }, 10))
        << log.Dump();
    // These handles watch the objects without keeping them alive, which is what lets the checks
    // below see a release.
    engine::ObjectRef<engine::Object> tex(Eval("tex").AsObject()), spare(Eval("spare").AsObject()),
        clip(Eval("clip").AsObject());
    ASSERT_TRUE(tex && spare && clip);
    // Collected twice because Lua runs an object's finalizer in one cycle and frees its memory in
    // a later one.
    const std::string collect = "collectgarbage() collectgarbage()";
    // The components are stored globally so the last step can clear them. Setting the three
    // globals to nil then leaves tex and clip held just by the image and the source, and spare by
    // nothing.
    ASSERT_EQ(Run("image = GameObject('picture'):AddComponent(RawImage); image.texture = tex\n"
                  "source = GameObject('sound'):AddComponent(AudioSource); source.clip = clip\n"
                  "tex, clip, spare = nil, nil, nil " + collect),
              "");
    EXPECT_TRUE(tex && clip) << "the image and the source still hold them";
    EXPECT_FALSE(spare) << "a download nobody refers to is released";
    // Takes away the last holders while both components live on, so the release comes from
    // clearing the reference and not from destroying its owner.
    ASSERT_EQ(Run("image.texture = nil; source.clip = nil " + collect), "");
    EXPECT_FALSE(tex);
    EXPECT_FALSE(clip);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Dump();
}

}  // namespace
}  // namespace gh::test
