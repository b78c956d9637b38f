/*
 * These tests check VoiceSystem as the link between Lua scripts and a voice engine. In most of
 * them a recording engine is installed before Init; it writes each operation as text into its own
 * list, and the test raises its events by hand. Events travel through VoiceSystem to Lua listener
 * tables, chosen by room, or to single callback slots, and both write to the Lua list calls. The
 * engine, the settings and VoiceSystem's state are shared by the process and are reset after each
 * test. The last test runs the same path against the local voice service, where answers take
 * engine time.
 */
#include "net/VoiceSystem.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/device/LocalVoiceEngine.h"
#include "engine/platform/Settings.h"
#include "script/LuaBehaviour.h"
#include "script/ScriptHostFixture.h"

namespace host {
namespace {

using engine::LogType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The fixture puts both values into the settings, and the Init test expects them back in
// SetAppInfo. The key must not show up in any log message.
constexpr const char* kAppId = "4820193847";
constexpr const char* kAppKey = "9f505a508401cef205042f6b852375a9";

// A voice service that records every call and lets the test raise its events.
class RecordingVoiceEngine final : public engine::VoiceEngine {
public:
    // Operations in the order they arrived, with their arguments, so a test can compare a whole
    // sequence at once.
    std::vector<std::string> calls;
    // Returned by the integer operations that go through Rec, so a test can tell a forwarded
    // result from a fixed 0.
    int result = 0;
    // Returned by the two level queries in place of result, so the two kinds of answer can be told
    // apart.
    int level = 0;

    // Records first and then hands back result, which lets most overrides be a single expression.
    int Rec(std::string c) { calls.push_back(std::move(c)); return result; }
    void EnableLog(bool on) override { Rec(std::string("EnableLog(") + (on ? "true" : "false") + ")"); }
    int SetAppInfo(const std::string& id, const std::string& key, const std::string& openId) override {
        return Rec("SetAppInfo(" + id + "," + key + "," + openId + ")");
    }
    int Init() override { return Rec("Init"); }
    int SetMode(int m) override { return Rec("SetMode(" + std::to_string(m) + ")"); }
    // Polling is counted and not recorded, because a line for each frame would bury the calls a
    // test is looking for.
    int Poll() override { ++polls; return 0; }
    int Pause() override { return Rec("Pause"); }
    int Resume() override { return Rec("Resume"); }
    int JoinRoom(const std::string& r, engine::VoiceRoomKind k, int t) override {
        // The room kind is written as its integer value, so an expected line reads
        // JoinRoom(r1,0,15000).
        return Rec("JoinRoom(" + r + "," + std::to_string(int(k)) + "," + std::to_string(t) + ")");
    }
    int QuitRoom(const std::string& r, int t) override { return Rec("QuitRoom(" + r + "," + std::to_string(t) + ")"); }
    int OpenMic() override { return Rec("OpenMic"); }
    int CloseMic() override { return Rec("CloseMic"); }
    int OpenSpeaker() override { return Rec("OpenSpeaker"); }
    int CloseSpeaker() override { return Rec("CloseSpeaker"); }
    int SetSpeakerVolume(int v) override { return Rec("SetSpeakerVolume(" + std::to_string(v) + ")"); }
    // The value from Rec is dropped on purpose; the caller gets level.
    int GetSpeakerLevel() override { Rec("GetSpeakerLevel"); return level; }
    int SetMicVolume(int v) override { return Rec("SetMicVolume(" + std::to_string(v) + ")"); }
    int GetMicLevel() override { Rec("GetMicLevel"); return level; }
    int TestMic() override { return Rec("TestMic"); }
    int ApplyMessageKey(int t) override { return Rec("ApplyMessageKey(" + std::to_string(t) + ")"); }
    int SetMaxMessageLength(int t) override { return Rec("SetMaxMessageLength(" + std::to_string(t) + ")"); }
    int StartRecording(const std::string& p) override { return Rec("StartRecording(" + p + ")"); }
    int StopRecording() override { return Rec("StopRecording"); }
    int UploadRecordedFile(const std::string& p, int t) override {
        return Rec("UploadRecordedFile(" + p + "," + std::to_string(t) + ")");
    }
    int DownloadRecordedFile(const std::string& id, const std::string& p, int t) override {
        return Rec("DownloadRecordedFile(" + id + "," + p + "," + std::to_string(t) + ")");
    }
    int PlayRecordedFile(const std::string& p) override { return Rec("PlayRecordedFile(" + p + ")"); }
    int StopPlayFile() override { return Rec("StopPlayFile"); }
    int SpeechToText(const std::string& id, int lang, int t) override {
        return Rec("SpeechToText(" + id + "," + std::to_string(lang) + "," + std::to_string(t) + ")");
    }
    int polls = 0;
};

// Listener tables A and B record what reaches them in the global list `calls`.
constexpr const char* kVoiceMain = R"(
calls = {}
function record(...)
  local parts = {}
  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, ",")
end
local function listener(name)
  local t = {name = name}
  function t:OnJoinRoomVoice(code, member) record(self.name .. ".join", code, member) end
  function t:OnQuitRoomVoice(code, member) record(self.name .. ".quit", code, member) end
  function t:OnMemberVoice(member, status) record(self.name .. ".voice", member, status) end
  return t
end
A = listener("A")
B = listener("B")
Mute = {}  -- a listener without functions
function main() end
)";

class VoiceSystemTest : public gh::test::ScriptHostFixture {
protected:
    // Does not own the engine. It is null until UseFake runs and may be used only while that
    // engine stays installed.
    RecordingVoiceEngine* fake = nullptr;

    void SetUp() override {
        ScriptHostFixture::SetUp();
        VoiceSystem::Reset();
        // Both settings have to be in place before a test calls Init, which passes them on to the
        // engine.
        engine::Settings::Override(engine::Settings::VoiceAppId, kAppId);
        engine::Settings::Override(engine::Settings::VoiceAppKey, kAppKey);
        Start({{"Main", kVoiceMain}});
    }
    void TearDown() override {
        // VoiceSystem lets go first, since it still refers to the engine that the next line
        // removes.
        VoiceSystem::Reset();
        engine::VoiceEngine::ResetEngine();
        engine::Settings::Reset();
        ScriptHostFixture::TearDown();
    }
    void UseFake() {
        auto f = std::make_unique<RecordingVoiceEngine>();
        // The pointer has to be taken before the move, which leaves f empty.
        fake = f.get();
        engine::VoiceEngine::SetEngine(std::move(f));
    }
    // Drops the four calls that Init itself makes, so a test sees only what it causes.
    void InitWithFake() {
        UseFake();
        VoiceSystem::Init();
        fake->calls.clear();
    }
    // Reads the Lua list, not the engine's list of the same name in fake.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        const int n = static_cast<int>(Eval("#calls").AsInt());
        for (int i = 1; i <= n; ++i) out.push_back(Eval("calls[" + std::to_string(i) + "]").AsString());
        return out;
    }
    void Lua(const std::string& code) { ASSERT_EQ("", Run(code)); }
};

TEST_F(VoiceSystemTest, InitStartsTheServiceInOrderWithoutSubscribing) {
    UseFake();
    VoiceSystem::Init();
    // The order is part of the check: identity before Init, and the mode after it. The device id
    // is passed as the third value of SetAppInfo.
    EXPECT_THAT(fake->calls, ElementsAre("EnableLog(false)",
                                         std::string("SetAppInfo(") + kAppId + "," + kAppKey + "," + LuaBehaviour::GetDeviceId() + ")",
                                         "Init", "SetMode(0)"));
    // Init subscribes to nothing, although it sets a mode. Later tests find one subscription after
    // a join or after SetMode from a script.
    EXPECT_EQ(0, fake->OnJoinRoomComplete.Count());
    EXPECT_EQ(0, fake->OnMemberVoice.Count());
    EXPECT_EQ(0, fake->OnUploadFileComplete.Count());
    engine::GameObject* go = engine::GameObject::Find("VoiceSystem");
    ASSERT_NE(nullptr, go);
    EXPECT_NE(nullptr, go->GetComponent<VoiceSystem>());
    EXPECT_TRUE(go->IsDontDestroyOnLoad());
    for (const auto& m : log.Messages()) EXPECT_EQ(std::string::npos, m.find(kAppKey)) << m;
}

TEST_F(VoiceSystemTest, TheObjectPollsEveryFrameAndFollowsThePause) {
    InitWithFake();
    engine->RunFrames(3);
    // One poll for each frame. Had Init created two polling objects, this would be 6.
    EXPECT_EQ(3, fake->polls);
    engine->SetPause(true);
    engine->SetPause(false);
    EXPECT_THAT(fake->calls, ElementsAre("Pause", "Resume"));
}

TEST_F(VoiceSystemTest, ASecondInitKeepsTheEngineAndForgetsEveryListener) {
    InitWithFake();
    Lua("VoiceSystem.JoinRoom('r1', A) VoiceSystem.JoinRoom('r2', B)");
    ASSERT_EQ(2u, VoiceSystem::listeners()->size());
    fake->calls.clear();
    VoiceSystem::Init();
    // The second Init sends the engine nothing at all, not even another SetMode.
    EXPECT_THAT(fake->calls, IsEmpty());
    EXPECT_EQ(fake, VoiceSystem::voiceEngine);
    EXPECT_THAT(*VoiceSystem::listeners(), IsEmpty());
    // The engine still raises the event for r1, but its listener was forgotten, so no script
    // function runs.
    fake->OnJoinRoomComplete.Invoke(1, "r1", 1001);
    EXPECT_THAT(Calls(), IsEmpty());
    // Still one polling object.
    engine->RunFrames(1);
    // No frame ran before this one, so a second object would have brought the count to 2.
    EXPECT_EQ(1, fake->polls);
}

TEST_F(VoiceSystemTest, AnEmptyRoomIdIsLoggedAndGoesNoFurther) {
    InitWithFake();
    // A nil room id is treated like an empty one, so the two calls log two lines.
    Lua("VoiceSystem.JoinRoom('', A) VoiceSystem.JoinRoom(nil, A)");
    EXPECT_EQ(2, log.CountContaining("JoinRoom roomId不能为null"));
    // Not even the SetMode(0) that goes ahead of a normal join has been sent.
    EXPECT_THAT(fake->calls, IsEmpty());
    EXPECT_THAT(*VoiceSystem::listeners(), IsEmpty());
    Lua("VoiceSystem.QuitRoom('')");
    EXPECT_TRUE(log.Contains("QuitRoom roomId不能为null", LogType::Error));
    EXPECT_THAT(fake->calls, IsEmpty());
}

TEST_F(VoiceSystemTest, TwoJoinsOfOneRoomKeepTheSecondListenerAndAskTwice) {
    InitWithFake();
    Lua("VoiceSystem.JoinRoom('r1', A) VoiceSystem.JoinRoom('r1', B)");
    // The second join is not held back: each one sets mode 0 again and asks again. The script
    // gives neither the kind 0 nor the 15000; VoiceSystem adds them.
    EXPECT_THAT(fake->calls, ElementsAre("SetMode(0)", "JoinRoom(r1,0,15000)", "SetMode(0)", "JoinRoom(r1,0,15000)"));
    EXPECT_EQ(1, fake->OnJoinRoomComplete.Count()) << "subscribed once for two joins";
    fake->OnJoinRoomComplete.Invoke(1, "r1", 1001);
    // No listener is stored for this room, so the event is dropped. The listener of r1 is handed
    // code and member, but not the room.
    fake->OnJoinRoomComplete.Invoke(1, "elsewhere", 1002);
    EXPECT_THAT(Calls(), ElementsAre("B.join,1,1001"));
}

TEST_F(VoiceSystemTest, MemberVoiceReachesEveryListenerPairByPair) {
    InitWithFake();
    // Mute has no functions and sits between the other two, so it must be skipped without keeping
    // B from its call.
    Lua("VoiceSystem.JoinRoom('r1', A) VoiceSystem.JoinRoom('r2', Mute) VoiceSystem.JoinRoom('r3', B)");
    // A flat list of member and status: (5,1), (6,2), (7,0). The count passed along is in pairs,
    // so 3 stands for six numbers. One pair goes to every listener before the next pair begins.
    const int members[] = {5, 1, 6, 2, 7, 0};
    fake->OnMemberVoice.Invoke(members, 3);
    EXPECT_THAT(Calls(), ElementsAre("A.voice,5,1", "B.voice,5,1", "A.voice,6,2", "B.voice,6,2", "A.voice,7,0",
                                     "B.voice,7,0"));
    Lua("calls = {}");
    // The array holds one pair while the count says three. Delivery has to stop at the end of the
    // array, so only (5,1) arrives.
    fake->OnMemberVoice.Invoke(std::span<const int>(members, 2), 3);  // count past the array
    fake->OnMemberVoice.Invoke(members, 0);
    fake->OnMemberVoice.Invoke(members, -1);
    EXPECT_THAT(Calls(), ElementsAre("A.voice,5,1", "B.voice,5,1"));
}

TEST_F(VoiceSystemTest, TheLeftEventAfterQuitRoomCallsNothingUnlessRejoined) {
    InitWithFake();
    Lua("VoiceSystem.JoinRoom('r1', A) VoiceSystem.QuitRoom('r1')");
    EXPECT_EQ("QuitRoom(r1,15000)", fake->calls.back());
    // QuitRoom drops the listener at once, not when the event comes, so the late event finds
    // nobody.
    fake->OnQuitRoomComplete.Invoke(6, "r1", 1001);
    EXPECT_THAT(Calls(), IsEmpty());
    // Here B joins before the event of A's quit arrives. The event carries only the room id, so it
    // goes to whoever is stored for r1 now, which is B.
    Lua("VoiceSystem.JoinRoom('r1', A) VoiceSystem.QuitRoom('r1') VoiceSystem.JoinRoom('r1', B)");
    fake->OnQuitRoomComplete.Invoke(6, "r1", 1001);
    EXPECT_THAT(Calls(), ElementsAre("B.quit,6,1001"));
}

TEST_F(VoiceSystemTest, SpeechToTextFailureLogsOneLineAndStillCallsTheSlot) {
    InitWithFake();
    // SetMode called from the script also subscribes to the message events; Init alone does not.
    Lua("VoiceSystem.SetMode(1) VoiceSystem.OnSpeechToText = function(c, id, t) record('stt', c, id, t) end");
    // Code 16 is SpeechToTextTimeout, and the log line shows that name and not the number. The
    // slot is still called, with an empty text, hence the trailing comma in "stt,16,f1,".
    fake->OnSpeechToText.Invoke(16, "f1", "");
    EXPECT_EQ(1, log.CountContaining("OnSpeechToText error,"));
    EXPECT_TRUE(log.Contains("OnSpeechToText error,SpeechToTextTimeout"));
    fake->OnSpeechToText.Invoke(15, "f2", "hello");
    EXPECT_EQ(1, log.CountContaining("OnSpeechToText error,")) << "success logs nothing";
    EXPECT_THAT(Calls(), ElementsAre("stt,16,f1,", "stt,15,f2,hello"));
}

TEST_F(VoiceSystemTest, RepeatedSetModeDeliversEachMessageEventOnce) {
    InitWithFake();
    Lua(R"(
      VoiceSystem.OnApplyMessageKeyComplete = function(c) record('key', c) end
      VoiceSystem.OnUploadReccordFileComplete = function(c, p, id) record('up', c, p, id) end
      VoiceSystem.OnDownloadRecordFileComplete = function(c, p, id) record('down', c, p, id) end
      VoiceSystem.OnPlayRecordFilComplete = function(c, p) record('play', c, p) end
      for i = 1, 3 do assert(VoiceSystem.SetMode(1) == 0) end
      VoiceSystem.SetMode(2) VoiceSystem.SetMode(0) VoiceSystem.SetMode(3))");
    // Six mode changes came before this, with 1, 1, 1, 2, 0 and 3, and there is still one
    // subscription to each event. A second one would deliver every message twice.
    EXPECT_EQ(1, fake->OnUploadFileComplete.Count());
    EXPECT_EQ(1, fake->OnJoinRoomComplete.Count());
    fake->OnApplyMessageKeyComplete.Invoke(7);
    fake->OnUploadFileComplete.Invoke(11, "/tmp/a.wav", "id1");
    fake->OnDownloadFileComplete.Invoke(14, "/tmp/b.wav", "id2");
    fake->OnPlayFileComplete.Invoke(21, "/tmp/b.wav");
    fake->OnSpeechToText.Invoke(15, "id1", "x");  // empty slot: skipped
    EXPECT_THAT(Calls(), ElementsAre("key,7", "up,11,/tmp/a.wav,id1", "down,14,/tmp/b.wav,id2", "play,21,/tmp/b.wav"));
    // A value other than 0 shows that the result is passed through, since the calls before
    // returned the fake's default 0.
    fake->result = 77;
    EXPECT_EQ(77, Eval("VoiceSystem.SetMode(4)").AsInt()) << "the service's result comes back";
}

TEST_F(VoiceSystemTest, OperationsForwardTheirArgumentsAndResults) {
    InitWithFake();
    // Ten operations must return 3 and the two volume queries 64, so a query wired to the wrong
    // value changes the joined text.
    fake->result = 3;
    fake->level = 64;
    Lua(R"(
      results = {VoiceSystem.ApplyMessageKey(5000), VoiceSystem.StartRecording('/w/m.wav'), VoiceSystem.StopRecording(),
                 VoiceSystem.UploadRecordedFile('/w/m.wav', 6000), VoiceSystem.DownloadRecordedFile('fid', '/w/d.wav', 7000),
                 VoiceSystem.PlayRecordedFile('/w/d.wav'), VoiceSystem.StopPlayFile(), VoiceSystem.SpeechToText('fid', 2, 8000),
                 VoiceSystem.SetMaxMessageLength(30000), VoiceSystem.TestMic(), VoiceSystem.GetSpeakerVolume(),
                 VoiceSystem.GetMicVolume()}
      VoiceSystem.OpenMic() VoiceSystem.CloseMic() VoiceSystem.OpenSpeaker() VoiceSystem.CloseSpeaker()
      VoiceSystem.SetSpeakerVolume(80) VoiceSystem.SetMicVolume(90))");
    // Lua fills a table in the order written, so this list also fixes which engine method each
    // script function reaches: GetSpeakerVolume asks GetSpeakerLevel, and GetMicVolume asks
    // GetMicLevel.
    EXPECT_THAT(fake->calls,
                ElementsAre("ApplyMessageKey(5000)", "StartRecording(/w/m.wav)", "StopRecording",
                            "UploadRecordedFile(/w/m.wav,6000)", "DownloadRecordedFile(fid,/w/d.wav,7000)",
                            "PlayRecordedFile(/w/d.wav)", "StopPlayFile", "SpeechToText(fid,2,8000)",
                            "SetMaxMessageLength(30000)", "TestMic", "GetSpeakerLevel", "GetMicLevel", "OpenMic",
                            "CloseMic", "OpenSpeaker", "CloseSpeaker", "SetSpeakerVolume(80)", "SetMicVolume(90)"));
    EXPECT_EQ("3,3,3,3,3,3,3,3,3,3,64,64", Eval("table.concat(results, ',')").AsString());
}

TEST_F(VoiceSystemTest, BeforeInitEverythingIsANoOpReturningZero) {
    Lua(R"(
      VoiceSystem.JoinRoom('r1', A)
      VoiceSystem.OpenMic() VoiceSystem.SetSpeakerVolume(10)
      results = {VoiceSystem.SetMode(1), VoiceSystem.ApplyMessageKey(1), VoiceSystem.GetMicVolume(),
                 VoiceSystem.SpeechToText('x', 0, 1), VoiceSystem.TestMic()})");
    EXPECT_EQ("0,0,0,0,0", Eval("table.concat(results, ',')").AsString());
    // The calls above must not create an engine or the polling object as a side effect; that is
    // left to Init.
    EXPECT_EQ(nullptr, VoiceSystem::voiceEngine);
    EXPECT_EQ(nullptr, engine::GameObject::Find("VoiceSystem"));
}

TEST_F(VoiceSystemTest, SlotsAreReadableAndClearable) {
    InitWithFake();
    Lua("f = function() end VoiceSystem.OnPlayRecordFilComplete = f");
    // Reading a slot gives back the very function that was assigned, not a wrapper around it.
    EXPECT_TRUE(Eval("VoiceSystem.OnPlayRecordFilComplete == f").AsBool());
    Lua("VoiceSystem.OnPlayRecordFilComplete = nil");
    EXPECT_TRUE(Eval("VoiceSystem.OnPlayRecordFilComplete == nil").AsBool());
    // Scripts receive codes as plain numbers, so the values behind these names must stay fixed.
    EXPECT_EQ(1, Eval("VoiceCompleteCode.RoomJoined").AsInt());
    EXPECT_EQ(16, Eval("VoiceCompleteCode.SpeechToTextTimeout").AsInt());
    EXPECT_EQ(29, Eval("VoiceCompleteCode.LiveTextRetrying").AsInt());
}

// The whole path on the Linux service: rooms, member voice and a voice message.
TEST_F(VoiceSystemTest, ScriptsTalkToTheLocalServiceThroughThePolledObject) {
    // The server is shared by the process, so the test begins with a fresh one that stores its
    // files in the test's own directory.
    engine::LocalVoiceServer::ResetShared();
    engine::LocalVoiceServer::Shared().SetStoreDir(tmp.Path("store"));
    VoiceSystem::Init();
    ASSERT_NE(nullptr, VoiceSystem::voiceEngine);
    Lua("VoiceSystem.JoinRoom('lobby', A)");
    // Nothing may have arrived at 0.2, and the answer must be there at 0.2 + 0.3 = 0.5.
    engine->RunFor(0.2);
    EXPECT_THAT(Calls(), IsEmpty()) << "answered before the service's delay";
    engine->RunFor(0.3);
    ASSERT_THAT(Calls(), ElementsAre("A.join,1,1001"));
    Lua("calls = {} VoiceSystem.OpenMic()");
    engine->RunFor(1.2);
    Lua("VoiceSystem.CloseMic()");
    engine->RunFor(0.6);
    std::vector<std::string> voice = Calls();
    // Opening the microphone gives status 1 and closing it gives 0. How many reports with status 2
    // lie between depends on timing, so at least one is asked for and the loop checks each of
    // them.
    ASSERT_GE(voice.size(), 3u);
    EXPECT_EQ("A.voice,1001,1", voice.front());
    EXPECT_EQ("A.voice,1001,0", voice.back());
    for (std::size_t i = 1; i + 1 < voice.size(); ++i) EXPECT_EQ("A.voice,1001,2", voice[i]);

    // The upload callback records the length of the file id, because the id itself is not known
    // beforehand; 32 is expected.
    Lua(R"(
      calls = {}
      VoiceSystem.OnApplyMessageKeyComplete = function(c) record('key', c) end
      VoiceSystem.OnUploadReccordFileComplete = function(c, p, id) record('up', c, #id) end
      assert(VoiceSystem.SetMode(1) == 0)
      assert(VoiceSystem.ApplyMessageKey(5000) == 0))");
    // Gives the key event time to arrive before recording starts.
    engine->RunFor(0.5);
    const std::string path = tmp.Path("rw/m.wav");
    Lua("assert(VoiceSystem.StartRecording('" + path + "') == 0)");
    engine->RunFor(1);
    Lua("assert(VoiceSystem.StopRecording() == 0) assert(VoiceSystem.UploadRecordedFile('" + path + "', 5000) == 0)");
    engine->RunFor(0.6);
    EXPECT_THAT(Calls(), ElementsAre("key,7", "up,11,32"));
    // TearDown makes both calls again, so they have to bear being run twice. VoiceSystem goes
    // first here too.
    VoiceSystem::Reset();
    engine::VoiceEngine::ResetEngine();
}

}  // namespace
}  // namespace host
