#pragma once
// LocalVoiceEngine: the Linux voice service client, on a LocalVoiceServer.
//
// It behaves as a device client would: nothing works before SetAppInfo with well-formed
// credentials and Init; rooms need a real-time mode (0 or 4), messages a message mode (1 or 2)
// and an applied message key. Every answer is an event scheduled on the server's clock after
// the server's latency for that request (or at the request's time-out, with the time-out code,
// when the latency is longer) and raised inside Poll. While the microphone is open and the
// client is in a room, Poll reports member voice every kVoiceReportSeconds: members who began
// talking (status 1), go on talking (2) and stopped (0), this client's own voice included
// (others' only while the speaker is open). Recording writes a WAV of silence as long as the
// recording lasted (capped by SetMaxMessageLength); playback ends after the file's length.
//
// The application key is kept only for the credential check and is never logged.
// Ownership: owns its pending events; the server must outlive it. Threading: main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/device/LocalVoiceServer.h"
#include "engine/device/VoiceEngine.h"

namespace engine {

class LocalVoiceEngine final : public VoiceEngine {
public:
    static constexpr double kVoiceReportSeconds = 0.5;
    static constexpr int kDefaultMaxMessageMs = 60000;

    explicit LocalVoiceEngine(LocalVoiceServer& server = LocalVoiceServer::Shared());
    ~LocalVoiceEngine() override;
    LocalVoiceEngine(const LocalVoiceEngine&) = delete;
    LocalVoiceEngine& operator=(const LocalVoiceEngine&) = delete;

    void EnableLog(bool enabled) override { _log = enabled; }
    int SetAppInfo(const std::string& appId, const std::string& appKey, const std::string& openId) override;
    int Init() override;
    int SetMode(int mode) override;
    int Poll() override;
    int Pause() override;
    int Resume() override;

    int JoinRoom(const std::string& roomId, VoiceRoomKind kind, int msTimeout) override;
    int QuitRoom(const std::string& roomId, int msTimeout) override;
    int OpenMic() override;
    int CloseMic() override;
    int OpenSpeaker() override;
    int CloseSpeaker() override;
    int SetSpeakerVolume(int volume) override;
    int GetSpeakerLevel() override;
    int SetMicVolume(int volume) override;
    int GetMicLevel() override;
    int TestMic() override;

    int ApplyMessageKey(int msTimeout) override;
    int SetMaxMessageLength(int msTime) override;
    int StartRecording(const std::string& filePath) override;
    int StopRecording() override;
    int UploadRecordedFile(const std::string& filePath, int msTimeout) override;
    int DownloadRecordedFile(const std::string& fileId, const std::string& filePath, int msTimeout) override;
    int PlayRecordedFile(const std::string& filePath) override;
    int StopPlayFile() override;
    int SpeechToText(const std::string& fileId, int language, int msTimeout) override;

    // State, for the server and for tests.
    bool IsInitialised() const { return _initialised; }
    bool IsMicOpen() const { return _micOpen; }
    bool IsSpeakerOpen() const { return _speakerOpen; }
    bool IsPaused() const { return _paused; }
    bool IsRecording() const { return _recording; }
    bool IsPlaying() const { return _playEvent != 0; }
    int Mode() const { return _mode; }
    const std::string& OpenId() const { return _openId; }
    // Rooms joined (answered) so far and not left.
    std::vector<std::string> Rooms() const;
    int PendingEventCount() const { return static_cast<int>(_pending.size()); }

private:
    struct Pending {
        double due;
        std::uint64_t id;
        std::function<void()> raise;
    };
    struct Room {
        int memberId = 0;
        bool joined = false;
        std::uint64_t joinEvent = 0;  // the join answer still to come
    };
    // Schedules `raise` after `latency` seconds, or `onTimeout` at the time-out when the
    // latency is longer (msTimeout <= 0: no time-out). Returns the event's id.
    std::uint64_t _Schedule(double latency, int msTimeout, std::function<void()> raise,
                            std::function<void()> onTimeout = {});
    void _Cancel(std::uint64_t id);
    int _Check(const char* operation, bool needMessages);
    bool _RealTimeMode() const { return _mode == 0 || _mode == 4; }
    bool _MessageMode() const { return _mode == 1 || _mode == 2; }
    void _ReportVoice();

    LocalVoiceServer& _server;
    bool _log = true;
    bool _initialised = false;
    bool _credentialsOk = false;
    std::string _openId;
    int _mode = 0;
    bool _paused = false;
    std::map<std::string, Room> _rooms;
    bool _micOpen = false;
    bool _speakerOpen = false;
    int _speakerVolume = 100;
    int _micVolume = 100;
    bool _messageKey = false;
    int _maxMessageMs = kDefaultMaxMessageMs;
    bool _recording = false;
    std::string _recordPath;
    double _recordStart = 0;
    std::uint64_t _playEvent = 0;
    std::vector<Pending> _pending;
    std::uint64_t _nextId = 1;
    double _lastReport = -1;
    std::map<int, bool> _talking;  // member id -> reported as talking
};

}  // namespace engine
