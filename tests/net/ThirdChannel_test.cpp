/*
 * These tests drive ThirdChannel from C++ and from Lua scripts, with ChannelSimulator taking the
 * place of the native platform. Outgoing calls land in the simulator, which records method and
 * arguments and can answer from a JSON script. Callbacks come back through NativeMessages, are
 * looked for after the engine has run a frame, and end in the global Lua table Channel, whose
 * functions append to the list calls. The simulator, prefs, input, messages and ThirdChannel's own
 * state are shared by the whole process, so the fixture clears them before each test. The picture
 * tests render a camera, read share.png back and decode the QR code in it.
 */
#include "net/ThirdChannel.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/device/ChannelSimulator.h"
#include "engine/device/NativeMessages.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/world/render/Camera.h"
#include "script/ScriptHostFixture.h"
#include "support/QrDecode.h"

namespace host {
namespace {

using engine::LogType;
using engine::NativeArg;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// record joins the function name and its arguments with commas, so onJoinRoom('tok') becomes
// "onJoinRoom,tok" and a call without arguments leaves just the name. select('#', ...) counts nil
// arguments too, which a plain table length could lose. makeChannel is defined here but not
// called, so Channel stays absent until a test assigns it.
constexpr const char* kChannelMain = R"(
calls = {}
function record(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, ",")
end
function makeChannel()
  local c = {}
  for _, name in ipairs({"onJoinRoom", "onLoginSucceed", "onLoginFailed", "onLogout", "onWXShareSucceed",
                         "onWXShareFailed", "QQ_onLoginSucceed"}) do
    c[name] = function(...) record(name, ...) end
  end
  return c
end
function main() end
)";

// A braced list has no type that EXPECT_EQ could deduce, so this gives it one. The whole argument
// list is then compared at once, in length and order.
std::vector<NativeArg> Args(std::initializer_list<NativeArg> a) { return a; }

class ThirdChannelTest : public gh::test::ScriptHostFixture {
protected:
    // This is the shared instance that ThirdChannel's native calls arrive at, so its script and
    // recorded calls would outlive a test if they were not cleared.
    engine::ChannelSimulator& sim = engine::ChannelSimulator::Shared();

    // The base fixture goes first and Start goes last, so the scripts begin when the shared state
    // has already been emptied.
    void SetUp() override {
        ScriptHostFixture::SetUp();
        ThirdChannel::Reset();
        sim.ClearScript();
        sim.ClearCalls();
        engine::NativeMessages::Clear();
        engine::Prefs::DeleteAll();
        engine::Input::Reset();
        Start({{"Main", kChannelMain}});
    }
    // Clears the shared state again, input excepted, so that later suites in the same process do
    // not inherit it. The base fixture is torn down last.
    void TearDown() override {
        ThirdChannel::Reset();
        sim.ClearScript();
        sim.ClearCalls();
        engine::NativeMessages::Clear();
        engine::Prefs::DeleteAll();
        ScriptHostFixture::TearDown();
    }
    // Run gives back the error text, which is empty on success. The ASSERT leaves this helper
    // alone, so after a failure the calling test still goes on.
    void Lua(const std::string& code) { ASSERT_EQ("", Run(code)); }
    // Loads the simulator's answers from JSON. Like the helper above it must return void, because
    // the ASSERT macros return without a value.
    void Script(const std::string& json) {
        std::string error;
        ASSERT_TRUE(sim.LoadText(json, error)) << error;
    }
    // Copies the Lua list out one element at a time, counting from 1 as Lua does. The list keeps
    // growing until a test assigns calls = {}.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        const int n = static_cast<int>(Eval("#calls").AsInt());
        for (int i = 1; i <= n; ++i) out.push_back(Eval("calls[" + std::to_string(i) + "]").AsString());
        return out;
    }
    // "NameCanvas/NameCamera" with a camera clearing its target to a light grey.
    engine::Camera* MakeNameCamera(int w, int h, bool withTarget = true) {
        engine::GameObject* canvas = engine::GameObject::Create("NameCanvas");
        engine::GameObject* cam = engine::GameObject::Create("NameCamera");
        // The parent link is what makes the object reachable as "NameCanvas/NameCamera".
        cam->GetTransform()->SetParent(canvas->GetTransform());
        auto* c = cam->AddComponent<engine::Camera>();
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        // Dividing whole bytes by 255 lets the tests expect exactly 200, 210, 220 in the saved
        // picture.
        c->backgroundColor = engine::Color(200 / 255.f, 210 / 255.f, 220 / 255.f, 1);
        // Without a target the camera exists but has nothing to render into, which is the second
        // failure case of the sharing tests.
        if (withTarget) c->targetTexture = engine::RenderTexture::Create(w, h);
        return c;
    }
    // A missing file gives null. Decode's error text is dropped, so callers have to check the
    // pointer before they use it.
    std::shared_ptr<engine::Texture2D> ReadShare() {
        auto bytes = engine::Files::ReadAllBytes(engine::Paths::WritableFile("share.png"));
        if (!bytes) return nullptr;
        std::string error;
        return engine::Texture2D::Decode(*bytes, error);
    }
};

// Before any LoadConfig the text and the parsed record disagree on openInviteRoom. The record's
// false is the one that shows in pictures: the background-only test also runs with these defaults
// and finds no code.
TEST_F(ThirdChannelTest, DefaultsWithoutChannelJsonSayTrueInTextButFalseInTheRecord) {
    EXPECT_NE(std::string::npos, ThirdChannel::config.find("\"openInviteRoom\":true"));
    EXPECT_NE(std::string::npos, ThirdChannel::config.find("\"loginMode\":7"));
    EXPECT_EQ("官方渠道", ThirdChannel::GetConfig().name);
    EXPECT_EQ(1, ThirdChannel::GetConfig().id);
    EXPECT_FALSE(ThirdChannel::GetConfig().openInviteRoom);
    EXPECT_EQ(ThirdChannel::config, Eval("ThirdChannel.config").AsString());
}

TEST_F(ThirdChannelTest, LoadConfigKeepsTheTextAndParsesTheRecord) {
    struct Case { const char* text; bool accepted; const char* name; int id; bool open; };
    // A key missing from an accepted text becomes empty, 0 or false and does not keep its default:
    // {"id":-7} leaves an empty name. A present key must have the right type and range, so "yes"
    // is no bool, 1.5 is no whole number, and 4294967296 (2 to the power 32) does not fit the
    // 32-bit id.
    const Case cases[] = {
        {R"({"name":"应用宝","id":42,"openInviteRoom":true,"loginMode":3})", true, "应用宝", 42, true},
        {R"({"id":-7})", true, "", -7, false},
        {R"({})", true, "", 0, false},
        {R"({"name":"x","openInviteRoom":"yes"})", false, nullptr, 0, false},
        {R"({"id":4294967296})", false, nullptr, 0, false},
        {R"({"id":1.5})", false, nullptr, 0, false},
        {R"([1])", false, nullptr, 0, false},
        {"not json", false, nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row starts from the defaults, so a rejected text is compared with them and not with
        // what the row before had loaded.
        ThirdChannel::Reset();
        const std::string before = ThirdChannel::config;
        log.Clear();
        ThirdChannel::LoadConfig(c.text);
        if (c.accepted) {
            EXPECT_EQ(c.text, ThirdChannel::config);
            // The rejected rows have a null name, so it may be compared in this branch only.
            EXPECT_EQ(c.name, ThirdChannel::GetConfig().name);
            EXPECT_EQ(c.id, ThirdChannel::GetConfig().id);
            EXPECT_EQ(c.open, ThirdChannel::GetConfig().openInviteRoom);
            EXPECT_EQ(0, log.ErrorCount());
        } else {
            // Rejection is all or nothing: text and record both stay as they were, and exactly one
            // error is logged.
            EXPECT_EQ(before, ThirdChannel::config);
            EXPECT_EQ("官方渠道", ThirdChannel::GetConfig().name);
            EXPECT_EQ(1, log.ErrorCount()) << log.Dump();
        }
    }
}

TEST_F(ThirdChannelTest, InitMakesOneKeptObjectAndTakesANonEmptyToken) {
    // An empty token means no invitation, so neither the InviteRoom pref nor the log line may
    // appear.
    Script(R"({"methods": {"GetInviteRoomToken": {"returns": ""}}})");
    ThirdChannel::Init();
    engine::GameObject* go = engine::GameObject::Find("ThirdChannel");
    ASSERT_NE(nullptr, go);
    EXPECT_TRUE(go->IsDontDestroyOnLoad());
    EXPECT_EQ(go->GetComponent<ThirdChannel>(), ThirdChannel::tc());
    EXPECT_FALSE(engine::Prefs::HasKey("InviteRoom"));
    EXPECT_FALSE(log.Contains("Kra_OnJoinRoom"));

    // Replaces the simulator's answer but keeps its recorded calls, which is why the count below
    // is 2: each Init asks for the token once.
    Script(R"({"methods": {"GetInviteRoomToken": {"returns": "room-77"}}})");
    ThirdChannel* first = ThirdChannel::tc();
    Lua("ThirdChannel.Init()");
    EXPECT_EQ(first, ThirdChannel::tc()) << "the existing object is reused";
    EXPECT_EQ(2, sim.CallCount("GetInviteRoomToken"));
    EXPECT_EQ("room-77", engine::Prefs::GetString("InviteRoom"));
    EXPECT_TRUE(log.Contains("Kra_OnJoinRoom room=room-77", LogType::Log));
    EXPECT_EQ(0, log.ErrorCount()) << "no Channel table yet is no error for invitations";
}

TEST_F(ThirdChannelTest, NativeCallsUseTheExactNamesAndArgumentOrder) {
    // The two answers differ so that swapped results would be noticed.
    Script(R"({"methods": {"isWXAppInstalled": {"returns": true}, "isQQInstalled": {"returns": false}}})");
    Lua(R"(
      ThirdChannel.Login() ThirdChannel.Logout() ThirdChannel.QQLogin()
      wx, qq = ThirdChannel.isWXAppInstalled(), ThirdChannel.isQQInstalled()
      ThirdChannel.JoinQQGroup('key-1')
      ThirdChannel.SubmitRoleData('p9', 'Ann', 15, '2024-01-02', 'z1', 'North'))");
    EXPECT_TRUE(Eval("wx == true and qq == false").AsBool());
    // Comparing the full list of names also shows that no further native call slips in between.
    std::vector<std::string> names;
    for (const auto& c : sim.Calls()) names.push_back(c.method);
    EXPECT_THAT(names, ElementsAre("Login", "Logout", "QQLogin", "isWXAppInstalled", "isQQInstalled", "JoinQQGroup",
                                   "SubmitRoleData"));
    EXPECT_TRUE(sim.Calls()[0].args.empty());
    EXPECT_EQ(Args({std::string("key-1")}), *sim.LastArgs("JoinQQGroup"));
    // The script passes the number 15, and the native side receives it as the text "15".
    EXPECT_EQ(Args({std::string("p9"), std::string("Ann"), std::string("15"), std::string("2024-01-02"),
                    std::string("z1"), std::string("North")}),
              *sim.LastArgs("SubmitRoleData"));
}

TEST_F(ThirdChannelTest, LoginTypeChoosesTheShareMethods) {
    // The optional keeps a missing LoginType apart from a stored 0, although both must lead to
    // ShareWebpage. Of the values tried, 2 alone selects the QQ method.
    struct Case { std::optional<int> loginType; const char* method; };
    const Case cases[] = {{std::nullopt, "ShareWebpage"}, {0, "ShareWebpage"}, {1, "ShareWebpage"}, {2, "QQShareWebpage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        engine::Prefs::DeleteAll();
        if (c.loginType) engine::Prefs::SetInt("LoginType", *c.loginType);
        sim.ClearCalls();
        Lua("ThirdChannel.ShareWebpage('https://g.example/r/1', 'Come', 'Join my room', 1)");
        // Exactly one call, so a share does not go out through both methods.
        ASSERT_EQ(1u, sim.Calls().size());
        EXPECT_EQ(c.method, sim.Calls()[0].method);
        EXPECT_EQ(Args({std::string("https://g.example/r/1"), std::string("Come"), std::string("Join my room"), 1}),
                  sim.Calls()[0].args);
    }
}

TEST_F(ThirdChannelTest, EachBackKeyReleaseLogsOutOnce) {
    ThirdChannel::Init();
    // Two frames follow each key change: enough for the change to be seen, and one more in which
    // it must not be seen again.
    auto press = [&](bool down) {
        engine::Input::InjectKey(engine::KeyCode::Escape, down);
        engine->RunFrames(2);
    };
    press(true);
    EXPECT_EQ(0, sim.CallCount("Logout")) << "pressing is not releasing";
    press(false);
    EXPECT_EQ(1, sim.CallCount("Logout"));
    // The key stays up during these frames, so a check of the key's state instead of its release
    // would raise the count.
    engine->RunFrames(3);
    EXPECT_EQ(1, sim.CallCount("Logout"));
    press(true);
    press(false);
    EXPECT_EQ(2, sim.CallCount("Logout"));
}

TEST_F(ThirdChannelTest, CallbacksReachChannelOrLogTheirError) {
    ThirdChannel::Init();
    // A null arg sends the message without an argument. call is the line expected in the Lua list,
    // logLine is expected with and without the table, and error only without it. A null error
    // means that a missing table is no error for that callback.
    struct Case { const char* method; const char* arg; const char* call; const char* logLine; const char* error; };
    // Native names, Lua names and log texts do not follow one pattern and are matched as written:
    // Kra_OnInviteRoom calls onJoinRoom and logs Kra_OnJoinRoom.
    const Case cases[] = {
        {"Kra_OnInviteRoom", "tok", "onJoinRoom,tok", "Kra_OnJoinRoom room=tok", nullptr},
        {"Kra_OnLoginSucceed", "{\"uid\":1}", "onLoginSucceed,{\"uid\":1}", nullptr, "Kra_LoginSucceed no find lua Channel"},
        {"Kra_OnLoginFailed", "denied", "onLoginFailed,denied", nullptr, "Kra_OnLoginFailed no find lua Channel"},
        {"Kra_OnLogout", nullptr, "onLogout", nullptr, "Kra_OnLogout no find lua Channel"},
        {"Kra_OnWXShareSucceed", "s", "onWXShareSucceed,s", "Kra_OnWXShareSucceed", "Kra_OnWXShareSucceed no find lua Channel"},
        {"Kra_OnWXShareFailed", "f", "onWXShareFailed,f", "Kra_OnWXShareFailed", "Kra_OnWXShareFailed no find lua Channel"},
        {"QQ_OnLoginSucceed", "qq", "QQ_onLoginSucceed,qq", nullptr, "QQ_OnLoginSucceed no find lua Channel"},
    };
    for (bool withTable : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.method) + (withTable ? " with Channel" : " without Channel"));
            Lua(withTable ? "Channel = makeChannel() calls = {}" : "Channel = nil calls = {}");
            log.Clear();
            // Removes the token of the earlier pass, so the check below proves that this message
            // stored it, with or without a Channel table.
            engine::Prefs::DeleteKey("InviteRoom");
            std::optional<std::string> arg;
            if (c.arg) arg = c.arg;
            engine::NativeMessages::Send("ThirdChannel", c.method, arg);
            // The message was only sent so far; this frame gives it the chance to be delivered.
            engine->RunFrames(1);
            EXPECT_EQ(withTable ? std::vector<std::string>{c.call} : std::vector<std::string>{}, Calls());
            if (c.logLine) {
                EXPECT_TRUE(log.Contains(c.logLine, LogType::Log)) << log.Dump();
            }
            const bool errorExpected = !withTable && c.error;
            EXPECT_EQ(errorExpected ? 1 : 0, log.Count(LogType::Error)) << log.Dump();
            if (errorExpected) {
                EXPECT_TRUE(log.Contains(c.error, LogType::Error)) << log.Dump();
            }
            if (std::string(c.method) == "Kra_OnInviteRoom") {
                EXPECT_EQ("tok", engine::Prefs::GetString("InviteRoom"));
            }
        }
    }
    // A table without the function: the failed call is logged, nothing else happens.
    Lua("Channel = {} calls = {}");
    log.Clear();
    engine::NativeMessages::Send("ThirdChannel", "Kra_OnLoginSucceed", std::string("x"));
    engine->RunFrames(1);
    EXPECT_TRUE(log.Contains("onLoginSucceed", LogType::Error)) << log.Dump();
}

TEST_F(ThirdChannelTest, LoginThroughTheSimulatorReachesTheScripts) {
    // The simulated login answers after 0.5. The checks below stand at 0.3 and at 0.3 + 0.4 = 0.7,
    // one on each side of that delay.
    Script(R"({"methods": {"Login": {"callbacks": [{"method": "Kra_OnLoginSucceed", "arg": "{\"uid\":\"demo\"}", "after": 0.5}]}}})");
    ThirdChannel::Init();
    Lua("Channel = makeChannel() ThirdChannel.Login()");
    engine->RunFor(0.3);
    EXPECT_THAT(Calls(), IsEmpty());
    engine->RunFor(0.4);
    EXPECT_THAT(Calls(), ElementsAre("onLoginSucceed,{\"uid\":\"demo\"}"));
}

TEST_F(ThirdChannelTest, QrCodeHasExactlyTheAskedPixels) {
    auto px = ThirdChannel::QRCode("https://g.example", 256, 256);
    EXPECT_EQ(256u * 256u, px.size());
    // The sides differ, so the size must be width times height: 10 * 3 = 30 pixels.
    EXPECT_EQ(10u * 3u, ThirdChannel::QRCode("x", 10, 3).size());
}

TEST_F(ThirdChannelTest, SharedPictureCarriesTheLinkAsAQrCode) {
    // Needed before sharing, because the default record has openInviteRoom false and no code would
    // be drawn.
    ThirdChannel::LoadConfig(R"({"name":"test","id":2,"openInviteRoom":true})");
    ThirdChannel::Init();
    // The size of this target is the size the saved picture must have.
    MakeNameCamera(640, 480);
    // Short links give small codes; from about 150 characters on the code has so many modules
    // that its finder patterns must still fall inside the drawn 216 x 216 block.
    std::string longUrl = "https://g.example/invite?room=4711&from=ann&token=";
    while (longUrl.size() < 300) longUrl += "a1B2c3D4e5";
    // The prefix has 50 characters, so 25 rounds of ten end at exactly 300. The cut takes effect
    // only if the prefix changes length.
    longUrl.resize(300);
    for (const std::string& url : {std::string("https://g.example/invite?room=4711&from=ann"), longUrl}) {
        SCOPED_TRACE(url.size());
        log.Clear();
        Lua("ThirdChannel.ShareImage('" + url + "', 300, 120, 'Come', 'Join me', 0)");
        EXPECT_TRUE(log.Contains("save to " + engine::Paths::WritableFile("share.png"), LogType::Log)) << log.Dump();
        auto pic = ReadShare();
        ASSERT_TRUE(pic);
        ASSERT_EQ(640, pic->Width());
        ASSERT_EQ(480, pic->Height());
        const engine::Color32 bg{200, 210, 220, 255};
        const engine::Color32 light{255, 255, 255, 255};
        EXPECT_EQ(bg, pic->GetPixel32(0, 0));
        // A 256-pixel image loses 20 pixels on each side, which leaves 216. Placed at (300, 120),
        // the block covers x 320 to 535 and y 140 to 355, so (319, 139) lies just before it and
        // (536, 356) just behind it.
        EXPECT_EQ(bg, pic->GetPixel32(300 + 19, 120 + 19)) << "the QR image's 20-pixel band is left out";
        EXPECT_EQ(bg, pic->GetPixel32(300 + 236, 120 + 236));
        int changed = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pic->GetPixel32(x, y) != bg) {
                    ++changed;
                    EXPECT_TRUE(x >= 320 && x < 536 && y >= 140 && y < 356) << x << "," << y;
                }
        // Together with the bounds check in the loop this proves a block without gaps: all 46656
        // pixels changed, the light modules included, since white differs from the background.
        EXPECT_EQ(changed, 216 * 216);
        // Every module is inside the block: its outermost rows and columns are light.
        for (int i = 0; i < 216; ++i)
            for (auto [x, y] : {std::pair{320 + i, 140}, std::pair{320 + i, 355}, std::pair{320, 140 + i}, std::pair{535, 140 + i}})
                ASSERT_EQ(light, pic->GetPixel32(x, y)) << x << "," << y;
        EXPECT_EQ(url, gh::test::DecodeQr(engine::Paths::WritableFile("share.png")));
        // The position 300, 120 is used for drawing only and is not handed to the native method.
        EXPECT_EQ(Args({url, std::string("Come"), std::string("Join me"), 0}), *sim.LastArgs("ShareImage"));
    }
    EXPECT_EQ(2, sim.CallCount("ShareImage"));
}

TEST_F(ThirdChannelTest, WithoutOpenInvitationsThePictureIsTheBackgroundOnly) {
    // Two ways to a closed invitation: set in the text, or left at the defaults for the null
    // entry. The cast gives both entries one type, which the braced list needs.
    for (const char* cfg : {R"({"openInviteRoom":false})", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(cfg ? cfg : "defaults");
        ThirdChannel::Reset();
        if (cfg) ThirdChannel::LoadConfig(cfg);
        // Without this the second pass could read the picture saved by the first.
        engine::Files::Delete(engine::Paths::WritableFile("share.png"));
        ThirdChannel::Init();
        // The camera of the first pass is still there in the second, and another one would make
        // the path ambiguous.
        if (!engine::GameObject::Find("NameCanvas/NameCamera")) MakeNameCamera(320, 200);
        // LoginType chooses between the picture methods as it does for web pages, so 2 must end in
        // QQShareImage.
        engine::Prefs::SetInt("LoginType", 2);
        ThirdChannel::ShareImage("https://g.example/x", 10, 10, "t", "d", 1);
        auto pic = ReadShare();
        ASSERT_TRUE(pic);
        for (engine::Color32 c : pic->GetPixels32()) ASSERT_EQ(engine::Color32(200, 210, 220, 255), c);
        EXPECT_EQ("", gh::test::DecodeQr(engine::Paths::WritableFile("share.png")));
        EXPECT_EQ(Args({std::string("https://g.example/x"), std::string("t"), std::string("d"), 1}),
                  *sim.LastArgs("QQShareImage"));
    }
}

TEST_F(ThirdChannelTest, NoCameraOrNoTargetIsAShareFailureWithoutNativeCall) {
    ThirdChannel::Init();
    // The pass without a camera has to come first, because the camera made in the second pass
    // stays in the scene.
    for (bool camera : {false, true}) {
        SCOPED_TRACE(camera ? "camera without target" : "no camera");
        if (camera) MakeNameCamera(10, 10, false);
        Lua("Channel = makeChannel() calls = {}");
        log.Clear();
        Lua("ThirdChannel.ShareImage('u', 0, 0, 't', 'd', 0)");
        // Both cases log the same text, even when the canvas exists and just the target is
        // missing.
        EXPECT_TRUE(log.Contains("_ShareImage NameCanvas 未找到！", LogType::Error));
        EXPECT_TRUE(log.Contains("Kra_OnWXShareFailed", LogType::Log));
        // The trailing comma shows that the callback gets one empty argument, not none.
        EXPECT_THAT(Calls(), ElementsAre("onWXShareFailed,"));
        EXPECT_EQ(0, sim.CallCount("ShareImage"));
        EXPECT_FALSE(engine::Files::Exists(engine::Paths::WritableFile("share.png")));
    }
}

}  // namespace
}  // namespace host
