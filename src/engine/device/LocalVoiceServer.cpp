/*
 * Simulates a voice service inside the process, with rooms and injected failures held in memory
 * and message files kept in a directory. A recording copied in by Store gets a random id, and
 * HasFile and Fetch later turn that id back into a path in the same directory. Enter, Leave and
 * Detach maintain the room table that TalkingIn and MemberCount read, while bots are kept apart
 * and speak by the clock alone. Rooms hold bare client pointers, so a client has to be detached
 * before it is destroyed.
 */
#include "engine/device/LocalVoiceServer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <random>

#include "engine/core/Time.h"
#include "engine/device/LocalVoiceEngine.h"
#include "engine/platform/Files.h"
#include "engine/platform/Hex.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

// Never destroyed: the process-wide voice engine may be destroyed after every other static
// at exit, and its client detaches from this server then.
std::unique_ptr<LocalVoiceServer>& SharedSlot() {
    static auto* server = new std::unique_ptr<LocalVoiceServer>();
    return *server;
}

bool AllOf(std::string_view s, bool (*pred)(char)) {
    return std::all_of(s.begin(), s.end(), pred);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return HexValue(c) >= 0; }
bool IsLowerHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

std::string NewFileId() {
    // The generator is seeded once and shared by later calls; each of the 32 characters takes one
    // draw from it.
    static std::random_device device;
    static std::mt19937_64 rng(device());
    std::string id(32, '0');
    for (char& c : id) c = HexDigit(static_cast<unsigned>(rng()));
    return id;
}

}  // namespace

LocalVoiceServer::LocalVoiceServer() : _clock([] { return Time::realtimeSinceStartup; }) {}

LocalVoiceServer& LocalVoiceServer::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<LocalVoiceServer>();
    return *slot;
}

// The new server is built before the old one is destroyed. Rooms, bots, failures and a replaced
// clock all go with the old one.
void LocalVoiceServer::ResetShared() { SharedSlot() = std::make_unique<LocalVoiceServer>(); }

bool LocalVoiceServer::ValidCredentials(std::string_view appId, std::string_view appKey) {
    // AllOf accepts an empty string, so the length checks are what turn away missing credentials.
    return appId.size() == 10 && AllOf(appId, IsDigit) && appKey.size() == 32 && AllOf(appKey, IsHex);
}

std::string LocalVoiceServer::StoreDir() const {
    if (!_storeDir.empty()) return _storeDir;
    const std::string root = Paths::persistentDataPath();
    return root.empty() ? std::string("voice_store") : Files::Combine(root, "voice_store");
}

bool LocalVoiceServer::ValidFileId(std::string_view fileId) {
    // The id becomes a file name in the store directory, and this check keeps separators and dots
    // out of it.
    return fileId.size() == 32 && AllOf(fileId, IsLowerHex);
}

std::optional<std::string> LocalVoiceServer::Store(const std::string& filePath) {
    if (!Files::Exists(filePath)) return std::nullopt;
    const std::string dir = StoreDir();
    if (!Files::CreateDirectories(dir)) {
        Log::Errorf("voice store: cannot create {}: {}", dir, Files::LastError());
        return std::nullopt;
    }
    std::string id;
    // Draws again while a file of that id is on disk, so messages left there by an earlier run are
    // not overwritten.
    do id = NewFileId();
    while (HasFile(id));
    if (!Files::Copy(filePath, Files::Combine(dir, id))) {
        Log::Errorf("voice store: cannot store {}: {}", filePath, Files::LastError());
        return std::nullopt;
    }
    return id;
}

bool LocalVoiceServer::HasFile(const std::string& fileId) const {
    return ValidFileId(fileId) && Files::Exists(Files::Combine(StoreDir(), fileId));
}

bool LocalVoiceServer::Fetch(const std::string& fileId, const std::string& filePath) const {
    if (!HasFile(fileId)) return false;
    if (!Files::Copy(Files::Combine(StoreDir(), fileId), filePath)) {
        Log::Errorf("voice store: cannot write {}: {}", filePath, Files::LastError());
        return false;
    }
    return true;
}

void LocalVoiceServer::InjectFailure(std::string operation, int code, int times) {
    // Zero leaves an existing rule as it was; any other count replaces the operation's earlier
    // rule, code and count together.
    if (times == 0) return;
    _failures[std::move(operation)] = Failure{code, times};
}

// "JoinRoom=3*2" splits at '=' and then at '*', giving code 3 for two requests; without '*' the
// count stays -1. Both numbers must be used up to their last character, so "3x" is refused, and
// nothing is stored until the whole rule has parsed.
bool LocalVoiceServer::InjectFailure(std::string_view rule) {
    const auto eq = rule.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    std::string_view op = rule.substr(0, eq), rest = rule.substr(eq + 1);
    int times = -1;
    if (auto star = rest.find('*'); star != std::string_view::npos) {
        std::string_view t = rest.substr(star + 1);
        auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), times);
        if (ec != std::errc() || p != t.data() + t.size() || times <= 0) return false;
        rest = rest.substr(0, star);
    }
    int code = 0;
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    if (ec != std::errc() || p != rest.data() + rest.size() || rest.empty()) return false;
    InjectFailure(std::string(op), code, times);
    return true;
}

std::optional<int> LocalVoiceServer::TakeFailure(std::string_view operation) {
    auto it = _failures.find(operation);
    if (it == _failures.end()) return std::nullopt;
    const int code = it->second.code;
    // A count of -1 fails the first test and is never decremented, so it lasts until
    // ClearFailures. A count of 2 answers two requests, and the second removes the entry, which is
    // why the code was copied out beforehand.
    if (it->second.times > 0 && --it->second.times == 0) _failures.erase(it);
    return code;
}

void LocalVoiceServer::AddBots(int n) {
    for (int i = 0; i < n; ++i) {
        Bot b;
        b.memberId = 9001 + i;
        // Each bot owns a two-second slot in a cycle of 2n seconds and talks for 1.5 of it, so
        // bots of one call never overlap. With n = 3 the period is 6 and the offsets are 0, 2 and
        // 4.
        b.period = 2.0 * n;
        b.talk = 1.5;
        b.offset = 2.0 * i;
        _bots.push_back(b);
    }
}

int LocalVoiceServer::Enter(const std::string& roomId, LocalVoiceEngine* client) {
    Room& room = _rooms[roomId];
    // emplace leaves an existing entry alone, so a client that enters twice keeps its first id and
    // uses up no number.
    auto [it, added] = room.members.emplace(client, 0);
    if (added) it->second = room.nextMemberId++;
    return it->second;
}

void LocalVoiceServer::Leave(const std::string& roomId, LocalVoiceEngine* client) {
    auto it = _rooms.find(roomId);
    if (it == _rooms.end()) return;
    it->second.members.erase(client);
    // An emptied room goes together with its counter, so the next client to enter that name gets
    // 1001 again. While somebody stays, the numbers of those who left are not reused.
    if (it->second.members.empty()) _rooms.erase(it);
}

std::vector<int> LocalVoiceServer::TalkingIn(const std::string& roomId, const LocalVoiceEngine* except) const {
    std::vector<int> out;
    auto it = _rooms.find(roomId);
    if (it == _rooms.end()) return out;
    for (const auto& [client, memberId] : it->second.members)
        if (client != except && client->IsMicOpen()) out.push_back(memberId);
    const double t = Now();
    for (const Bot& b : _bots) {
        if (!b.roomId.empty() && b.roomId != roomId) continue;
        if (t < b.offset || b.period <= 0) continue;
        // The remainder is the time since the bot's latest turn began. With offset 2, period 6 and
        // talk 1.5, at t = 9 it is 7 mod 6 = 1, so the bot is talking.
        if (std::fmod(t - b.offset, b.period) < b.talk) out.push_back(b.memberId);
    }
    return out;
}

int LocalVoiceServer::MemberCount(const std::string& roomId) const {
    auto it = _rooms.find(roomId);
    return it == _rooms.end() ? 0 : static_cast<int>(it->second.members.size());
}

// Searches every room, since the client may not have left them first; a pointer left behind would
// be dereferenced by TalkingIn.
void LocalVoiceServer::Detach(LocalVoiceEngine* client) {
    _clients.erase(std::remove(_clients.begin(), _clients.end(), client), _clients.end());
    for (auto it = _rooms.begin(); it != _rooms.end();) {
        it->second.members.erase(client);
        it = it->second.members.empty() ? _rooms.erase(it) : std::next(it);
    }
}

}  // namespace engine
