#pragma once
// LocalVoiceServer: the in-process voice service that LocalVoiceEngine clients talk to. It
// holds what a real voice back end holds: rooms and who is in them, the message store (a local
// directory, one file per file id), the text speech-to-text answers, how long each kind of
// request takes, simulated members ("bots") that talk in the rooms, and injected failures.
//
// Time is the engine clock (Time::realtimeSinceStartup: virtual in tests) unless SetClock
// replaces it. Failures: InjectFailure("JoinRoom", 3) makes that operation fail with that code
// (as the completion code of its event, or as the result of a call that has no event), for
// `times` requests or, with -1, until cleared. Operation names are the VoiceEngine method names.
//
// Ownership: Shared() is the process-wide server, made on first use; clients keep a pointer
// and must not outlive it. Threading: main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LocalVoiceEngine;

class LocalVoiceServer {
public:
    // Seconds each request takes before its answer event.
    struct Latency {
        double join = 0.35;
        double quit = 0.15;
        double messageKey = 0.2;
        double upload = 0.4;
        double download = 0.3;
        double speechToText = 0.8;
    };
    struct Bot {
        std::string roomId;  // "" = every room
        int memberId = 0;
        double period = 4;   // seconds between the starts of its turns
        double talk = 1.5;   // seconds it talks in each turn
        double offset = 0;   // start of its first turn
    };

    LocalVoiceServer();
    static LocalVoiceServer& Shared();
    // Replaces the shared server by a fresh one (tests). No client of the old one may remain.
    static void ResetShared();

    Latency latency;
    std::string speechText = "hello from the voice service";
    // Credentials this server accepts: the id must be 10 decimal digits, the key 32 hex digits.
    static bool ValidCredentials(std::string_view appId, std::string_view appKey);

    double Now() const { return _clock(); }
    void SetClock(std::function<double()> clock) { _clock = std::move(clock); }

    // The message store; default "<writable dir>/voice_store" (or "voice_store" without one).
    void SetStoreDir(std::string dir) { _storeDir = std::move(dir); }
    std::string StoreDir() const;
    // Copies a recorded file into the store; its new file id, or nullopt (logged) on failure.
    std::optional<std::string> Store(const std::string& filePath);
    // Copies a stored message to filePath; false for an unknown or malformed id.
    bool Fetch(const std::string& fileId, const std::string& filePath) const;
    bool HasFile(const std::string& fileId) const;
    // File ids are 32 lower-case hex digits; anything else never names a store file.
    static bool ValidFileId(std::string_view fileId);

    void InjectFailure(std::string operation, int code, int times = -1);
    // "OP=CODE" or "OP=CODE*TIMES"; false when malformed.
    bool InjectFailure(std::string_view rule);
    void ClearFailures() { _failures.clear(); }
    // The injected code for this request of `operation`, if any (uses up one of its times).
    std::optional<int> TakeFailure(std::string_view operation);

    void AddBot(Bot bot) { _bots.push_back(std::move(bot)); }
    // n bots in every room, member ids 9001.., taking turns.
    void AddBots(int n);
    const std::vector<Bot>& Bots() const { return _bots; }

    // Membership, for clients: a member id in the room (stable while the client stays).
    int Enter(const std::string& roomId, LocalVoiceEngine* client);
    void Leave(const std::string& roomId, LocalVoiceEngine* client);
    // Who talks in the room now (clients with an open microphone, bots in a turn), except
    // `except`, by member id.
    std::vector<int> TalkingIn(const std::string& roomId, const LocalVoiceEngine* except) const;
    int MemberCount(const std::string& roomId) const;

    void Attach(LocalVoiceEngine* client) { _clients.push_back(client); }
    void Detach(LocalVoiceEngine* client);

private:
    struct Failure {
        int code;
        int times;
    };
    struct Room {
        std::map<LocalVoiceEngine*, int> members;
        int nextMemberId = 1001;
    };
    std::function<double()> _clock;
    std::string _storeDir;
    std::map<std::string, Failure, std::less<>> _failures;
    std::vector<Bot> _bots;
    std::map<std::string, Room> _rooms;
    std::vector<LocalVoiceEngine*> _clients;
};

}  // namespace engine
