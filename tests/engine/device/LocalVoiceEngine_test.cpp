/*
 * Tests a voice client that talks to an in-process server under a virtual clock. A request returns
 * a result code at once; if accepted, its outcome arrives later as an event, after the server's
 * latency or the caller's time-out, and is delivered inside Poll(). Heard stores the events in
 * order, so the tests advance time with Run() and then compare the lists. Credentials must be set
 * before Init(), and recording further needs a message mode and a granted key. Latencies and Run()
 * use seconds, time-outs and the recording limit milliseconds.
 */
#include "engine/device/LocalVoiceEngine.h"

#include <gmock/gmock.h>

#include <optional>
#include <tuple>
#include <vector>

#include "DeviceTestUtil.h"
#include "engine/core/Time.h"
#include "engine/device/WavFile.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

using gh::test::DeviceFixture;
using ::testing::ElementsAre;

constexpr const char* kAppId = "1234567890";
constexpr const char* kAppKey = "0123456789abcdef0123456789ABCDEF";
constexpr int kOk = 0;
// The client's methods return plain ints, which can also carry an injected code such as 5, so enum
// values are cast for comparison.
int R(VoiceResult r) { return static_cast<int>(r); }
int C(VoiceCompleteCode c) { return static_cast<int>(c); }

// What one client heard, in order.
struct Heard {
    // The fields are completion code, room name and member id; an injected join failure has 0 as
    // its member.
    std::vector<std::tuple<int, std::string, int>> joins, quits;
    std::vector<std::vector<int>> voices;  // members array of each member-voice event
    std::vector<int> keys;
    // Uploads and downloads hold code, local path and file id; speech holds code, file id and
    // recognised text.
    std::vector<std::tuple<int, std::string, std::string>> uploads, downloads, speech;
    std::vector<std::pair<int, std::string>> plays;

    void Listen(VoiceEngine& v) {
        // The handlers keep this pointer, so a Heard must stay in place for as long as its client
        // may poll. Tests with a second client declare its Heard first, so that it is destroyed
        // after the client.
        v.OnJoinRoomComplete.Add(this, [this](int c, const std::string& r, int m) { joins.emplace_back(c, r, m); });
        v.OnQuitRoomComplete.Add(this, [this](int c, const std::string& r, int m) { quits.emplace_back(c, r, m); });
        v.OnMemberVoice.Add(this, [this](std::span<const int> m, int n) {
            // The span holds one id and state pair per member, so two members make four ints.
            EXPECT_EQ(static_cast<std::size_t>(n) * 2, m.size());
            voices.emplace_back(m.begin(), m.end());
        });
        v.OnApplyMessageKeyComplete.Add(this, [this](int c) { keys.push_back(c); });
        v.OnUploadFileComplete.Add(this, [this](int c, const std::string& p, const std::string& id) { uploads.emplace_back(c, p, id); });
        v.OnDownloadFileComplete.Add(this, [this](int c, const std::string& p, const std::string& id) { downloads.emplace_back(c, p, id); });
        v.OnPlayFileComplete.Add(this, [this](int c, const std::string& p) { plays.emplace_back(c, p); });
        v.OnSpeechToText.Add(this, [this](int c, const std::string& id, const std::string& t) { speech.emplace_back(c, id, t); });
    }
};

class LocalVoiceEngineTest : public DeviceFixture {
protected:
    LocalVoiceServer server;
    std::unique_ptr<LocalVoiceEngine> voice;
    Heard heard;

    void SetUp() override {
        DeviceFixture::SetUp();
        server.SetStoreDir(tmp.Path("store"));
        voice = MakeClient(heard);
    }
    void TearDown() override {
        // The client goes first: heard is declared after voice and would otherwise be destroyed
        // before it, and the base class then takes down the engine.
        voice.reset();
        DeviceFixture::TearDown();
    }
    // Credentials come before Init(), which refuses to start without good ones. h must outlive the
    // returned client, whose handlers point at it.
    std::unique_ptr<LocalVoiceEngine> MakeClient(Heard& h, const std::string& openId = "device-a") {
        auto v = std::make_unique<LocalVoiceEngine>(server);
        EXPECT_EQ(kOk, v->SetAppInfo(kAppId, kAppKey, openId));
        EXPECT_EQ(kOk, v->Init());
        h.Listen(*v);
        return v;
    }
    // Frames of virtual time, polling the clients each frame as the VoiceSystem object does.
    void Run(double seconds, std::initializer_list<LocalVoiceEngine*> clients = {}) {
        const double end = Time::realtimeSinceStartup + seconds;
        // The small allowance keeps rounding in the summed frame times from adding an extra frame
        // at the end. The engine advances first, so an answer that falls due in this frame is seen
        // by the polls that follow.
        while (Time::realtimeSinceStartup < end - 1e-9) {
            engine->Frame();
            voice->Poll();
            for (LocalVoiceEngine* c : clients) c->Poll();
        }
    }
    void Join(const std::string& room = "room1") {
        ASSERT_EQ(kOk, voice->JoinRoom(room, VoiceRoomKind::Team, 15000));
        Run(server.latency.join + 0.05);
        ASSERT_FALSE(heard.joins.empty());
    }
    // Brings the client to the state that recording needs: the mode first, since a key is refused
    // in real-time mode, then the key, which is granted by an event. Exactly one key event is
    // expected, so a test can call this once.
    void Messages() {
        ASSERT_EQ(kOk, voice->SetMode(static_cast<int>(VoiceMode::Messages)));
        ASSERT_EQ(kOk, voice->ApplyMessageKey(5000));
        Run(server.latency.messageKey + 0.05);
        ASSERT_THAT(heard.keys, ElementsAre(C(VoiceCompleteCode::MessageKeyApplied)));
    }
    std::string Record(double seconds, const std::string& name = "msg.wav") {
        std::string path = tmp.Path(name);
        EXPECT_EQ(kOk, voice->StartRecording(path));
        Run(seconds);
        EXPECT_EQ(kOk, voice->StopRecording());
        return path;
    }
};

TEST_F(LocalVoiceEngineTest, CredentialsAreCheckedAndTheKeyNeverLogged) {
    struct Case { const char* id; const char* key; bool ok; };
    const Case cases[] = {
        {kAppId, kAppKey, true},
        {"123456789", kAppKey, false},                              // 9 digits
        {"12345678901", kAppKey, false},                            // 11 digits
        {"12345abcde", kAppKey, false},                             // not decimal
        {kAppId, "0123456789abcdef0123456789abcde", false},         // 31 characters
        {kAppId, "secretsecretsecretsecretsecret!!", false},        // not hex
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.key);
        LocalVoiceEngine v(server);
        EXPECT_EQ(c.ok ? kOk : R(VoiceResult::BadCredentials), v.SetAppInfo(c.id, c.key, "device"));
        // Init() repeats BadCredentials after refused credentials, while a later JoinRoom reports
        // NotInitialised.
        EXPECT_EQ(c.ok ? kOk : R(VoiceResult::BadCredentials), v.Init());
        EXPECT_EQ(c.ok, v.IsInitialised());
        if (!c.ok) {
            EXPECT_EQ(R(VoiceResult::NotInitialised), v.JoinRoom("r", VoiceRoomKind::Team, 1000));
        }
    }
    for (const auto& m : log.Messages()) {
        EXPECT_EQ(m.find(kAppKey), std::string::npos) << m;
        // A fragment is searched for, so that a shortened print of the refused key would be found
        // too.
        EXPECT_EQ(m.find("secretsecret"), std::string::npos) << m;
    }
}

TEST_F(LocalVoiceEngineTest, BeforeInitEveryCallIsRefusedAndLevelsReadZero) {
    LocalVoiceEngine v(server);
    EXPECT_EQ(R(VoiceResult::NotInitialised), v.SetMode(0));
    EXPECT_EQ(R(VoiceResult::NotInitialised), v.Poll());
    EXPECT_EQ(R(VoiceResult::NotInitialised), v.OpenSpeaker());
    EXPECT_EQ(R(VoiceResult::NotInitialised), v.ApplyMessageKey(1000));
    EXPECT_EQ(0, v.GetSpeakerLevel());
    EXPECT_EQ(0, v.GetMicLevel());
}

TEST_F(LocalVoiceEngineTest, JoinAnswersAfterTheLatencyAndOnlyInsidePoll) {
    server.latency.join = 0.3;
    ASSERT_EQ(kOk, voice->JoinRoom("room1", VoiceRoomKind::Team, 15000));
    // At 0.25 s the answer is not due. The plain RunFor takes the clock to about 0.45 s, past the
    // latency of 0.3 s, and it is the single Poll() that delivers.
    Run(0.25);
    EXPECT_TRUE(heard.joins.empty());
    // Time passes without a poll: still nothing.
    engine->RunFor(0.2);
    EXPECT_TRUE(heard.joins.empty());
    voice->Poll();
    ASSERT_EQ(1u, heard.joins.size());
    EXPECT_EQ(C(VoiceCompleteCode::RoomJoined), std::get<0>(heard.joins[0]));
    EXPECT_EQ("room1", std::get<1>(heard.joins[0]));
    EXPECT_THAT(voice->Rooms(), ElementsAre("room1"));

    Heard other;
    auto second = MakeClient(other, "device-b");
    ASSERT_EQ(kOk, second->JoinRoom("room1", VoiceRoomKind::Team, 15000));
    Run(0.35, {second.get()});
    ASSERT_EQ(1u, other.joins.size());
    EXPECT_NE(std::get<2>(heard.joins[0]), std::get<2>(other.joins[0]));
    EXPECT_EQ(2, server.MemberCount("room1"));
}

TEST_F(LocalVoiceEngineTest, SlowJoinAnswersWithTheTimeOutAtTheTimeOut) {
    server.latency.join = 3;
    ASSERT_EQ(kOk, voice->JoinRoom("room1", VoiceRoomKind::Team, 500));
    // The time-out of 500 ms beats the latency of 3 s: nothing at 0.45 s, the time-out by 0.55 s.
    // The last run ends near 3.55 s, beyond the moment the server's own answer was due.
    Run(0.45);
    EXPECT_TRUE(heard.joins.empty());
    Run(0.1);
    ASSERT_EQ(1u, heard.joins.size());
    EXPECT_EQ(C(VoiceCompleteCode::JoinTimeout), std::get<0>(heard.joins[0]));
    EXPECT_TRUE(voice->Rooms().empty());
    Run(3);
    EXPECT_EQ(1u, heard.joins.size()) << "the late answer must not arrive after the time-out";
}

TEST_F(LocalVoiceEngineTest, RoomsNeedARealTimeModeAndMessagesAMessageMode) {
    ASSERT_EQ(kOk, voice->SetMode(static_cast<int>(VoiceMode::Messages)));
    EXPECT_EQ(R(VoiceResult::WrongMode), voice->JoinRoom("room1", VoiceRoomKind::Team, 1000));
    ASSERT_EQ(kOk, voice->SetMode(static_cast<int>(VoiceMode::RealTime)));
    EXPECT_EQ(R(VoiceResult::WrongMode), voice->ApplyMessageKey(1000));
    EXPECT_EQ(R(VoiceResult::BadArgument), voice->SetMode(5));
    // The refused SetMode(5) leaves the real-time mode in place, so what is reported here is the
    // empty room name.
    EXPECT_EQ(R(VoiceResult::BadArgument), voice->JoinRoom("", VoiceRoomKind::Team, 1000));
}

TEST_F(LocalVoiceEngineTest, QuitAnswersWithTheMemberAndCancelsAJoinUnderWay) {
    Join();
    const int member = std::get<2>(heard.joins[0]);
    ASSERT_EQ(kOk, voice->QuitRoom("room1", 15000));
    EXPECT_TRUE(voice->Rooms().empty());
    Run(server.latency.quit + 0.05);
    ASSERT_EQ(1u, heard.quits.size());
    EXPECT_EQ(std::make_tuple(C(VoiceCompleteCode::RoomLeft), std::string("room1"), member), heard.quits[0]);
    EXPECT_EQ(R(VoiceResult::NotInRoom), voice->QuitRoom("room1", 15000));

    ASSERT_EQ(kOk, voice->JoinRoom("room2", VoiceRoomKind::Team, 15000));
    // The quit comes before the join has answered. The join then gives no event, so joins stays at
    // 1, while the quit is still answered and quits rises to 2.
    ASSERT_EQ(kOk, voice->QuitRoom("room2", 15000));
    Run(server.latency.join + 0.5);
    EXPECT_EQ(1u, heard.joins.size()) << "the cancelled join answered";
    EXPECT_EQ(2u, heard.quits.size());
    EXPECT_EQ(0, server.MemberCount("room2"));
}

TEST_F(LocalVoiceEngineTest, OpenMicrophoneReportsStartContinueAndStop) {
    EXPECT_EQ(R(VoiceResult::NotInRoom), voice->OpenMic());
    Join();
    const int me = std::get<2>(heard.joins[0]);
    ASSERT_EQ(kOk, voice->OpenMic());
    EXPECT_EQ(100, voice->GetMicLevel());
    Run(1.1);
    // In each pair the state is 1 for starting to talk, 2 for going on and 0 for stopping. The
    // size is asserted first because the next lines index the list.
    ASSERT_GE(heard.voices.size(), 2u);
    EXPECT_THAT(heard.voices[0], ElementsAre(me, 1));
    EXPECT_THAT(heard.voices[1], ElementsAre(me, 2));
    ASSERT_EQ(kOk, voice->CloseMic());
    heard.voices.clear();
    Run(1.1);
    ASSERT_EQ(1u, heard.voices.size()) << "one stop, then silence";
    EXPECT_THAT(heard.voices[0], ElementsAre(me, 0));
}

TEST_F(LocalVoiceEngineTest, OthersAreHeardOnlyThroughAnOpenSpeaker) {
    server.AddBots(2);  // 9001 talks from 0 s, 9002 from 2 s, each for 1.5 s every 4 s
    server.AddBot({"room1", 77, 100, 100, 0});  // talks all the time, in room1 only
    Heard other;
    auto b = MakeClient(other, "device-b");
    Join();
    ASSERT_EQ(kOk, b->JoinRoom("room1", VoiceRoomKind::Team, 15000));
    Run(0.5, {b.get()});
    const int me = std::get<2>(heard.joins[0]);
    ASSERT_EQ(kOk, voice->OpenMic());
    other.voices.clear();
    Run(0.6, {b.get()});
    EXPECT_TRUE(other.voices.empty()) << "b's speaker is closed";
    ASSERT_EQ(kOk, b->OpenSpeaker());
    // At 2.1 s both 9002 and 77 talk, and so do we: one event names all three.
    while (Time::realtimeSinceStartup < 2.1) Run(0.1, {b.get()});
    // This ends near 2.7 s, inside the turn of 9002 from 2 s to 3.5 s. 9001 stopped at 1.5 s and
    // starts again at 4 s, so it must be missing from the last event.
    Run(0.6, {b.get()});
    ASSERT_FALSE(other.voices.empty());
    std::vector<int> ids;
    const auto& last = other.voices.back();
    for (std::size_t i = 0; i < last.size(); i += 2) ids.push_back(last[i]);
    EXPECT_THAT(ids, ElementsAre(77, me, 9002));
}

TEST_F(LocalVoiceEngineTest, InjectedFailuresReachTheEventOrTheResult) {
    Join();
    // A call without an event fails with the code as its result, once.
    server.InjectFailure("OpenSpeaker", 5, 1);
    EXPECT_EQ(5, voice->OpenSpeaker());
    EXPECT_FALSE(voice->IsSpeakerOpen());
    EXPECT_EQ(kOk, voice->OpenSpeaker());
    EXPECT_TRUE(voice->IsSpeakerOpen());

    // A request with an event is accepted and answers with the code; without a count it stays.
    server.InjectFailure("JoinRoom", 3);
    ASSERT_EQ(kOk, voice->JoinRoom("room9", VoiceRoomKind::Team, 15000));
    ASSERT_EQ(kOk, voice->JoinRoom("room8", VoiceRoomKind::Team, 15000));
    Run(1);
    // One success from Join() and two injected failures: with no count given, the failure outlasts
    // the first JoinRoom. The rooms that failed are not listed afterwards.
    ASSERT_EQ(3u, heard.joins.size());
    EXPECT_EQ(std::make_tuple(3, std::string("room9"), 0), heard.joins[1]);
    EXPECT_EQ(std::make_tuple(3, std::string("room8"), 0), heard.joins[2]);
    EXPECT_THAT(voice->Rooms(), ElementsAre("room1"));

    ASSERT_EQ(kOk, voice->SetMode(1));
    server.InjectFailure("ApplyMessageKey", 9, 1);
    ASSERT_EQ(kOk, voice->ApplyMessageKey(5000));
    Run(1);
    EXPECT_THAT(heard.keys, ElementsAre(9));
    EXPECT_EQ(R(VoiceResult::NoMessageKey), voice->StartRecording(tmp.Path("x.wav"))) << "a failed key is no key";
}

TEST_F(LocalVoiceEngineTest, FailureSpecsParse) {
    struct Case { const char* rule; bool ok; int code; int uses; };
    // A rule reads operation=code, with an optional *count; a uses value of -1 stands for no
    // limit. A missing name, a missing code, a missing count after its sign, a code that is no
    // number and a count of 0 are refused.
    const Case cases[] = {
        {"SpeechToText=16", true, 16, -1}, {"Upload=12*2", true, 12, 2}, {"=3", false, 0, 0},
        {"JoinRoom", false, 0, 0}, {"JoinRoom=x", false, 0, 0}, {"JoinRoom=3*0", false, 0, 0},
        {"JoinRoom=3*", false, 0, 0}, {"JoinRoom=", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        LocalVoiceServer s;
        EXPECT_EQ(c.ok, s.InjectFailure(std::string_view(c.rule)));
        if (!c.ok) continue;
        // This constructor takes a length, so the operation is the text before '=': "Upload=12*2"
        // gives "Upload".
        std::string op(c.rule, std::string_view(c.rule).find('='));
        // Five tries stand for an unlimited rule; a counted one must run out right after its uses,
        // which the check after the loop confirms.
        for (int i = 0; i < (c.uses < 0 ? 5 : c.uses); ++i) {
            EXPECT_EQ(c.code, s.TakeFailure(op));
        }
        if (c.uses > 0) {
            EXPECT_FALSE(s.TakeFailure(op));
        }
    }
}

TEST_F(LocalVoiceEngineTest, VoiceMessagesRoundTripThroughTheStore) {
    ASSERT_EQ(kOk, voice->SetMode(1));
    EXPECT_EQ(R(VoiceResult::NoMessageKey), voice->StartRecording(tmp.Path("x.wav")));
    Messages();
    const std::string path = Record(1.5);
    auto ms = WavFile::FileDurationMs(path);
    ASSERT_TRUE(ms);
    EXPECT_NEAR(1500, *ms, 20);

    ASSERT_EQ(kOk, voice->UploadRecordedFile(path, 5000));
    Run(server.latency.upload + 0.05);
    ASSERT_EQ(1u, heard.uploads.size());
    const auto [upCode, upPath, fileId] = heard.uploads[0];
    EXPECT_EQ(C(VoiceCompleteCode::UploadDone), upCode);
    EXPECT_EQ(path, upPath);
    EXPECT_TRUE(LocalVoiceServer::ValidFileId(fileId)) << fileId;
    EXPECT_TRUE(server.HasFile(fileId));

    const std::string copy = tmp.Path("down/copy.wav");
    ASSERT_EQ(kOk, voice->DownloadRecordedFile(fileId, copy, 5000));
    Run(server.latency.download + 0.05);
    ASSERT_EQ(1u, heard.downloads.size());
    EXPECT_EQ(std::make_tuple(C(VoiceCompleteCode::DownloadDone), copy, fileId), heard.downloads[0]);
    EXPECT_EQ(Files::ReadAllBytes(path), Files::ReadAllBytes(copy));

    ASSERT_EQ(kOk, voice->PlayRecordedFile(copy));
    // The copy lasts 1.5 s, so its end is still to come at 1.4 s and past at 1.6 s.
    Run(1.4);
    EXPECT_TRUE(heard.plays.empty()) << "ended before the file's length";
    Run(0.2);
    ASSERT_EQ(1u, heard.plays.size());
    EXPECT_EQ(std::make_pair(C(VoiceCompleteCode::PlayFileDone), copy), heard.plays[0]);

    server.speechText = "see you at the gate";
    ASSERT_EQ(kOk, voice->SpeechToText(fileId, 0, 5000));
    Run(server.latency.speechToText + 0.05);
    ASSERT_EQ(1u, heard.speech.size());
    EXPECT_EQ(std::make_tuple(C(VoiceCompleteCode::SpeechToTextDone), fileId, std::string("see you at the gate")),
              heard.speech[0]);
}

TEST_F(LocalVoiceEngineTest, UnknownAndMalformedFileIdsFailWithoutTouchingOtherPaths) {
    Messages();
    // The store is the folder "store" beside this file, so joining the second id to the store path
    // would lead here. The download must fail and write no out.wav.
    tmp.Write("secret.txt", "keep");
    const std::string ids[] = {"00000000000000000000000000000000", "../secret.txt", "ABCDEF0123456789ABCDEF0123456789"};
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        heard.downloads.clear();
        heard.speech.clear();
        // The call itself is accepted even for a malformed id; the failure comes through the
        // event.
        ASSERT_EQ(kOk, voice->DownloadRecordedFile(id, tmp.Path("out.wav"), 5000));
        ASSERT_EQ(kOk, voice->SpeechToText(id, 0, 5000));
        Run(1);
        ASSERT_EQ(1u, heard.downloads.size());
        EXPECT_EQ(C(VoiceCompleteCode::DownloadFailed), std::get<0>(heard.downloads[0]));
        ASSERT_EQ(1u, heard.speech.size());
        EXPECT_EQ(C(VoiceCompleteCode::SpeechToTextServiceError), std::get<0>(heard.speech[0]));
        EXPECT_FALSE(tmp.Exists("out.wav"));
    }
}

TEST_F(LocalVoiceEngineTest, MessageTimeOutsGiveTheirCodes) {
    Messages();
    const std::string path = Record(0.5);
    server.latency.upload = 2;
    server.latency.speechToText = 2;
    ASSERT_EQ(kOk, voice->UploadRecordedFile(path, 1000));
    ASSERT_EQ(kOk, voice->SpeechToText("00000000000000000000000000000000", 0, 1000));
    // Both time-outs of 1 s end before the latency of 2 s. An upload reports this as UploadFailed
    // with an empty id, whereas speech has a time-out code of its own, which comes ahead of the
    // service error an unknown id would give.
    Run(1.05);
    ASSERT_EQ(1u, heard.uploads.size());
    EXPECT_EQ(std::make_tuple(C(VoiceCompleteCode::UploadFailed), path, std::string()), heard.uploads[0]);
    ASSERT_EQ(1u, heard.speech.size());
    EXPECT_EQ(C(VoiceCompleteCode::SpeechToTextTimeout), std::get<0>(heard.speech[0]));
}

TEST_F(LocalVoiceEngineTest, RecordingsAreCappedAndPlaybackCanBeStopped) {
    Messages();
    ASSERT_EQ(kOk, voice->SetMaxMessageLength(800));
    EXPECT_EQ(R(VoiceResult::NothingToStop), voice->StopRecording());
    // Two seconds are recorded under a limit of 800 ms, and the stop inside Record() still has to
    // succeed after the limit was reached.
    const std::string path = Record(2);
    EXPECT_NEAR(800, *WavFile::FileDurationMs(path), 1);
    ASSERT_EQ(kOk, voice->PlayRecordedFile(path));
    EXPECT_TRUE(voice->IsPlaying());
    ASSERT_EQ(kOk, voice->StopPlayFile());
    // Longer than the 0.8 s file, so a play event that survived the stop would have shown up.
    Run(1.5);
    EXPECT_TRUE(heard.plays.empty());
    EXPECT_EQ(R(VoiceResult::FileError), voice->PlayRecordedFile(tmp.Write("bad.wav", "RIFF....WAVEjunk")));
}

TEST_F(LocalVoiceEngineTest, PausedServiceHoldsItsEventsUntilResumed) {
    ASSERT_EQ(kOk, voice->JoinRoom("room1", VoiceRoomKind::Team, 15000));
    ASSERT_EQ(kOk, voice->Pause());
    // Run() polls in each frame, so it is the pause that holds back the answer; it is not lost,
    // and one Poll() after Resume() delivers it.
    Run(1);
    EXPECT_TRUE(heard.joins.empty());
    ASSERT_EQ(kOk, voice->Resume());
    voice->Poll();
    EXPECT_EQ(1u, heard.joins.size());
}

}  // namespace
}  // namespace engine
