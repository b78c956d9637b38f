/*
 * Keeps the session, rooms, microphone and speaker of one voice client and runs its event queue. A
 * call answers at once with a result code; a join or quit that is accepted also puts a closure in
 * `_pending`, which Poll later runs in order of due time before it reports who is talking.
 * SetAppInfo must succeed before Init, and Init before Poll or a room call does anything. A code
 * from the server's TakeFailure stands in for success: plain calls return it, while JoinRoom and
 * QuitRoom deliver it through their completion event.
 */
#include "engine/device/LocalVoiceEngine.h"

#include <algorithm>
#include <set>

#include "engine/device/WavFile.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {
constexpr int R(VoiceResult r) { return static_cast<int>(r); }
constexpr int C(VoiceCompleteCode c) { return static_cast<int>(c); }
}  // namespace

LocalVoiceEngine::LocalVoiceEngine(LocalVoiceServer& server) : _server(server) { _server.Attach(this); }

// Events still pending are dropped unraised; their closures hold `this` and must not outlive it.
LocalVoiceEngine::~LocalVoiceEngine() { _server.Detach(this); }

int LocalVoiceEngine::SetAppInfo(const std::string& appId, const std::string& appKey, const std::string& openId) {
    // Asked before anything is stored, so an injected failure leaves the earlier id and credential
    // state as they were.
    if (auto code = _server.TakeFailure("SetAppInfo")) return *code;
    _openId = openId;
    _credentialsOk = LocalVoiceServer::ValidCredentials(appId, appKey) && !openId.empty();
    if (!_credentialsOk) {
        // The key itself stays out of the log.
        Log::Warningf("voice: no usable application id and key (id of {} characters, key of {}); voice chat is off",
                      appId.size(), appKey.size());
        return R(VoiceResult::BadCredentials);
    }
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::Init() {
    if (!_credentialsOk) return R(VoiceResult::BadCredentials);
    if (auto code = _server.TakeFailure("Init")) return *code;
    _initialised = true;
    if (_log) Log::Infof("voice: service ready for member {}", _openId);
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::SetMode(int mode) {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (mode < 0 || mode > 4) return R(VoiceResult::BadArgument);
    if (auto code = _server.TakeFailure("SetMode")) return *code;
    _mode = mode;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::Poll() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    // Due times do not shift during a pause: what falls due meanwhile is raised by the first Poll
    // after Resume.
    if (_paused) return R(VoiceResult::Ok);
    const double now = _server.Now();
    // Raise what is due, earliest first; an event raised here may schedule more.
    for (;;) {
        // Equal due times go by id, which is the order of scheduling.
        auto it = std::min_element(_pending.begin(), _pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.id < b.id;
        });
        if (it == _pending.end() || it->due > now) break;
        // Moved out and erased before it runs, because the handler may schedule or cancel events
        // and so invalidate `it`.
        std::function<void()> raise = std::move(it->raise);
        _pending.erase(it);
        raise();
    }
    _ReportVoice();
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::Pause() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    _paused = true;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::Resume() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    _paused = false;
    return R(VoiceResult::Ok);
}

std::uint64_t LocalVoiceEngine::_Schedule(double latency, int msTimeout, std::function<void()> raise,
                                          std::function<void()> onTimeout) {
    // Ids start at 1, which leaves 0 free to mean no event in `_playEvent` and `joinEvent`.
    const std::uint64_t id = _nextId++;
    double after = latency;
    // With a latency of 0.8 s and a time-out of 500 ms, 0.8 > 0.5, so `onTimeout` runs after 0.5
    // s. At a latency of exactly 0.5 s the normal answer still wins.
    if (msTimeout > 0 && latency > msTimeout / 1000.0) {
        after = msTimeout / 1000.0;
        if (onTimeout) raise = std::move(onTimeout);
    }
    _pending.push_back({_server.Now() + after, id, std::move(raise)});
    return id;
}

void LocalVoiceEngine::_Cancel(std::uint64_t id) {
    std::erase_if(_pending, [id](const Pending& p) { return p.id == id; });
}

// Callers write `if (int r = _Check(...)) return r;`, so VoiceResult::Ok has to be 0. The mode
// starts at 0, a real-time mode, so rooms work without SetMode.
int LocalVoiceEngine::_Check(const char* operation, bool needMessages) {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (needMessages ? !_MessageMode() : !_RealTimeMode()) {
        if (_log) Log::Warningf("voice: {} is not available in mode {}", operation, _mode);
        return R(VoiceResult::WrongMode);
    }
    return R(VoiceResult::Ok);
}

// --- rooms ---------------------------------------------------------------------------------

int LocalVoiceEngine::JoinRoom(const std::string& roomId, VoiceRoomKind /*kind*/, int msTimeout) {
    if (int r = _Check("JoinRoom", false)) return r;
    if (roomId.empty()) return R(VoiceResult::BadArgument);
    auto found = _rooms.find(roomId);
    if (found != _rooms.end() && !found->second.joined) return R(VoiceResult::Busy);
    const double latency = _server.latency.join;
    if (auto code = _server.TakeFailure("JoinRoom")) {
        _Schedule(latency, 0, [this, roomId, c = *code] { OnJoinRoomComplete.Invoke(c, roomId, 0); });
        return R(VoiceResult::Ok);
    }
    const bool rejoin = found != _rooms.end();
    // The unjoined entry makes a second join Busy and gives QuitRoom something to cancel.
    if (!rejoin) _rooms[roomId] = Room{};
    auto raise = [this, roomId] {
        // Looked up again by name: QuitRoom does not cancel a rejoin, so the room may be gone by
        // now, and then nothing is raised.
        auto it = _rooms.find(roomId);
        if (it == _rooms.end()) return;
        it->second.memberId = _server.Enter(roomId, this);
        it->second.joined = true;
        it->second.joinEvent = 0;
        OnJoinRoomComplete.Invoke(C(VoiceCompleteCode::RoomJoined), roomId, it->second.memberId);
    };
    auto timeout = [this, roomId, rejoin] {
        // A first join that times out removes its placeholder; a rejoin removes nothing.
        if (!rejoin) _rooms.erase(roomId);
        OnJoinRoomComplete.Invoke(C(VoiceCompleteCode::JoinTimeout), roomId, 0);
    };
    const std::uint64_t id = _Schedule(latency, msTimeout, raise, timeout);
    if (!rejoin) _rooms[roomId].joinEvent = id;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::QuitRoom(const std::string& roomId, int msTimeout) {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (roomId.empty()) return R(VoiceResult::BadArgument);
    auto it = _rooms.find(roomId);
    if (it == _rooms.end()) return R(VoiceResult::NotInRoom);
    // Leaving cancels a join still under way: its answer never comes.
    const int memberId = it->second.memberId;
    if (!it->second.joined) _Cancel(it->second.joinEvent);
    // `memberId` was copied first, as the entry dies here; it is 0 if the join was never answered.
    _rooms.erase(it);
    _server.Leave(roomId, this);
    // Joins still waiting count as rooms here, so the microphone closes only with the last entry.
    if (_rooms.empty()) _micOpen = false;
    int code = C(VoiceCompleteCode::RoomLeft);
    if (auto injected = _server.TakeFailure("QuitRoom")) code = *injected;
    // The local side has left at once; the answer takes the server's time, at most the time-out.
    double latency = _server.latency.quit;
    // A latency of 2 s with a time-out of 500 ms gives 0.5 s. The answer keeps its normal code
    // even then, since no time-out is passed to _Schedule.
    if (msTimeout > 0) latency = std::min(latency, msTimeout / 1000.0);
    _Schedule(latency, 0, [this, roomId, code, memberId] { OnQuitRoomComplete.Invoke(code, roomId, memberId); });
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::OpenMic() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    // Rooms() lists answered joins only, so a join under way is not enough.
    if (Rooms().empty()) return R(VoiceResult::NotInRoom);
    if (auto code = _server.TakeFailure("OpenMic")) return *code;
    _micOpen = true;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::CloseMic() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (auto code = _server.TakeFailure("CloseMic")) return *code;
    _micOpen = false;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::OpenSpeaker() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (auto code = _server.TakeFailure("OpenSpeaker")) return *code;
    _speakerOpen = true;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::CloseSpeaker() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (auto code = _server.TakeFailure("CloseSpeaker")) return *code;
    _speakerOpen = false;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::SetSpeakerVolume(int volume) {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (volume < 0 || volume > 100) return R(VoiceResult::BadArgument);
    if (auto code = _server.TakeFailure("SetSpeakerVolume")) return *code;
    _speakerVolume = volume;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::GetSpeakerLevel() {
    if (!_initialised || !_speakerOpen) return 0;
    // This is the set volume, not a measured level; 0 can also mean closed or not initialised.
    return _speakerVolume;
}

int LocalVoiceEngine::SetMicVolume(int volume) {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (volume < 0 || volume > 100) return R(VoiceResult::BadArgument);
    if (auto code = _server.TakeFailure("SetMicVolume")) return *code;
    _micVolume = volume;
    return R(VoiceResult::Ok);
}

int LocalVoiceEngine::GetMicLevel() {
    // Recording works without OpenMic, so it counts as an open microphone too.
    if (!_initialised || !(_micOpen || _recording)) return 0;
    return _micVolume;
}

int LocalVoiceEngine::TestMic() {
    if (!_initialised) return R(VoiceResult::NotInitialised);
    if (auto code = _server.TakeFailure("TestMic")) return *code;
    return R(VoiceResult::Ok);
}

std::vector<std::string> LocalVoiceEngine::Rooms() const {
    std::vector<std::string> out;
    for (const auto& [id, room] : _rooms)
        if (room.joined) out.push_back(id);
    return out;
}

void LocalVoiceEngine::_ReportVoice() {
    std::vector<std::string> rooms = Rooms();
    if (rooms.empty()) {
        _talking.clear();
        return;
    }
    const double now = _server.Now();
    // `_lastReport` starts at -1, so the first report is not held back. After a report at 10.0 s,
    // a Poll at 10.3 s returns here and one at 10.5 s reports.
    if (_lastReport >= 0 && now - _lastReport < kVoiceReportSeconds) return;
    _lastReport = now;
    std::set<int> talking;
    for (const std::string& room : rooms) {
        if (_micOpen) talking.insert(_rooms[room].memberId);
        if (_speakerOpen)
            for (int id : _server.TalkingIn(room, this)) talking.insert(id);
    }
    // Flat pairs of id and status. If 3 and 5 were talking and now 5 and 7 are, the list is 5,
    // Speaking, 7, Started, 3, Stopped, and the count passed on is 3 pairs, not 6 numbers.
    std::vector<int> members;
    for (int id : talking) {
        members.push_back(id);
        members.push_back(static_cast<int>(_talking.count(id) ? VoiceMemberStatus::Speaking : VoiceMemberStatus::Started));
    }
    for (const auto& [id, was] : _talking) {
        if (talking.count(id)) continue;
        members.push_back(id);
        members.push_back(static_cast<int>(VoiceMemberStatus::Stopped));
    }
    _talking.clear();
    for (int id : talking) _talking[id] = true;
    if (!members.empty()) OnMemberVoice.Invoke(std::span<const int>(members), static_cast<int>(members.size() / 2));
}

}  // namespace engine
