#pragma once
// VoiceEngine: the real-time voice chat and voice-message service as the host sees it.
//
// Calls return a VoiceResult code as an int (0 = accepted). Long operations answer later
// through the events below, which are raised only inside Poll(), on the calling (main) thread;
// their first argument is a VoiceCompleteCode number. Time-outs are milliseconds.
//
// Obtaining: GetEngine() hands out the process-wide engine, creating the Linux implementation
// (LocalVoiceEngine on LocalVoiceServer::Shared()) on first use; SetEngine installs another
// one (tests, other platforms). The engine lives until replaced or until ResetEngine().
// Threading: main thread only.
#include <memory>
#include <span>
#include <string>

#include "engine/device/VoiceCompleteCode.h"
#include "engine/device/VoiceEvent.h"

namespace engine {

enum class VoiceRoomKind { Team = 0, National = 1 };

class VoiceEngine {
public:
    virtual ~VoiceEngine() = default;

    static VoiceEngine* GetEngine();
    static void SetEngine(std::unique_ptr<VoiceEngine> engine);
    static void ResetEngine();

    // Set-up, in this order: logging, application identity, Init.
    virtual void EnableLog(bool enabled) = 0;
    virtual int SetAppInfo(const std::string& appId, const std::string& appKey, const std::string& openId) = 0;
    virtual int Init() = 0;
    virtual int SetMode(int mode) = 0;
    // Delivers every event that is due. Call once per frame.
    virtual int Poll() = 0;
    // While paused nothing is delivered; events that fall due wait for Resume.
    virtual int Pause() = 0;
    virtual int Resume() = 0;

    // Real-time rooms (mode 0 or 4).
    virtual int JoinRoom(const std::string& roomId, VoiceRoomKind kind, int msTimeout) = 0;
    virtual int QuitRoom(const std::string& roomId, int msTimeout) = 0;
    virtual int OpenMic() = 0;
    virtual int CloseMic() = 0;
    virtual int OpenSpeaker() = 0;
    virtual int CloseSpeaker() = 0;
    virtual int SetSpeakerVolume(int volume) = 0;
    virtual int GetSpeakerLevel() = 0;
    virtual int SetMicVolume(int volume) = 0;
    virtual int GetMicLevel() = 0;
    virtual int TestMic() = 0;

    // Voice messages (mode 1 or 2); the message key must be applied first.
    virtual int ApplyMessageKey(int msTimeout) = 0;
    virtual int SetMaxMessageLength(int msTime) = 0;
    virtual int StartRecording(const std::string& filePath) = 0;
    virtual int StopRecording() = 0;
    virtual int UploadRecordedFile(const std::string& filePath, int msTimeout) = 0;
    virtual int DownloadRecordedFile(const std::string& fileId, const std::string& filePath, int msTimeout) = 0;
    virtual int PlayRecordedFile(const std::string& filePath) = 0;
    virtual int StopPlayFile() = 0;
    virtual int SpeechToText(const std::string& fileId, int language, int msTimeout) = 0;

    // Events: (code, room name, member id); (members as id/status pairs, pair count);
    // (code); (code, file path, file id) for upload and download; (code, file path) for the end
    // of playback; (code, file id, text).
    VoiceEvent<int, const std::string&, int> OnJoinRoomComplete;
    VoiceEvent<int, const std::string&, int> OnQuitRoomComplete;
    VoiceEvent<std::span<const int>, int> OnMemberVoice;
    VoiceEvent<int> OnApplyMessageKeyComplete;
    VoiceEvent<int, const std::string&, const std::string&> OnUploadFileComplete;
    VoiceEvent<int, const std::string&, const std::string&> OnDownloadFileComplete;
    VoiceEvent<int, const std::string&> OnPlayFileComplete;
    VoiceEvent<int, const std::string&, const std::string&> OnSpeechToText;
};

// Member-voice status numbers of this service.
enum class VoiceMemberStatus : int { Stopped = 0, Started = 1, Speaking = 2 };

}  // namespace engine
