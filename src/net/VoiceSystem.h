#pragma once
// VoiceSystem: the scripts' facade over the voice service (engine::VoiceEngine): voice rooms,
// microphone and speaker, and voice messages. The service answers through events raised while
// it is polled; VoiceSystem turns them into calls of script functions: room events go to the
// listener table registered for the room ("OnJoinRoomVoice", "OnQuitRoomVoice", method style)
// and member voice to every listener ("OnMemberVoice"); message events go to the five script
// function slots below (plain calls). A missing function or an empty slot is skipped.
//
// Init obtains and initialises the service once and makes the scene object "VoiceSystem"
// (kept across scene loads), whose component polls the service every frame and pauses and
// resumes it with the application. A later Init only forgets every listener. Without an
// engine (before Init) every operation does nothing and returns 0.
//
// All state is static: one voice system per process. Threading: main thread only.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "script/ScriptRef.h"

namespace engine {
class VoiceEngine;
}

namespace host {

class VoiceSystem final : public engine::Component {
public:
    static constexpr int kRoomTimeoutMs = 15000;
    using ListenerMap = std::vector<std::pair<std::string, script::ScriptTable>>;  // in insertion order

    VoiceSystem() = default;
    const char* TypeName() const override { return "VoiceSystem"; }

    static void Init();
    static void JoinRoom(const std::string& roomId, script::ScriptTable listener);
    static void QuitRoom(const std::string& roomId);
    // Switches mode and subscribes that mode's event handlers, each exactly once.
    static int SetMode(int mode);
    static void OpenMic();
    static void CloseMic();
    static void OpenSpeaker();
    static void CloseSpeaker();
    static void SetSpeakerVolume(int volume);
    static int GetSpeakerVolume();
    static void SetMicVolume(int volume);
    static int GetMicVolume();
    static int ApplyMessageKey(int msTimeout);
    static int StartRecording(const std::string& filePath);
    static int StopRecording();
    static int UploadRecordedFile(const std::string& filePath, int msTimeout);
    static int DownloadRecordedFile(const std::string& fileID, const std::string& downloadFilePath, int msTimeout);
    static int PlayRecordedFile(const std::string& downloadFilePath);
    static int StopPlayFile();
    static int SpeechToText(const std::string& fileID, int language, int msTimeout);
    static int SetMaxMessageLength(int msTime);
    static int TestMic();

    // The service; null before Init.
    static inline engine::VoiceEngine* voiceEngine = nullptr;
    // The listener of each room; null (no map) before the first Init.
    static const ListenerMap* listeners() { return _hasListeners ? &_listeners : nullptr; }
    // The listener registered for roomId (invalid when none).
    static script::ScriptTable FindListener(const std::string& roomId);

    // Script-function slots: (code); (code, file path, file id) twice; (code, file path);
    // (code, file id, text).
    static inline script::ScriptFunction OnApplyMessageKeyComplete;
    static inline script::ScriptFunction OnUploadReccordFileComplete;
    static inline script::ScriptFunction OnDownloadRecordFileComplete;
    static inline script::ScriptFunction OnPlayRecordFilComplete;
    static inline script::ScriptFunction OnSpeechToText;

    // Forgets the engine pointer, the listeners and the slots, and unsubscribes the handlers
    // (tests, shutdown). The scene object is left to the engine.
    static void Reset();

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    static void _SubscribeRealTime();
    static void _SubscribeMessages();
    static void _OnJoinRoom(int code, const std::string& roomName, int memberId);
    static void _OnQuitRoom(int code, const std::string& roomName, int memberId);
    static void _OnMemberVoice(std::span<const int> members, int count);
    static void _OnApplyMessageKey(int code);
    static void _OnUpload(int code, const std::string& filePath, const std::string& fileId);
    static void _OnDownload(int code, const std::string& filePath, const std::string& fileId);
    static void _OnPlayFile(int code, const std::string& filePath);
    static void _OnSpeechToText(int code, const std::string& fileId, const std::string& text);

    static inline ListenerMap _listeners;
    static inline bool _hasListeners = false;
};

}  // namespace host
