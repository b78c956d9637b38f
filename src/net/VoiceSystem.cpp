/*
 * Operations pass straight to the service while voiceEngine is set, and the answers come back
 * later, during the Poll in Update, to static handlers that call the script functions. Those
 * handlers are attached by mode and not by Init: real-time mode brings the room handlers, the two
 * message modes bring the message handlers. So a script hears nothing until SetMode has run,
 * either directly or through JoinRoom. The engine pointer and the listener vector are the state
 * shared by both directions.
 */
#include "net/VoiceSystem.h"

#include <algorithm>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/device/VoiceEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"

namespace host {

namespace {

// Subscription keys: one per handler, so unsubscribing finds exactly that handler.
char kJoinKey, kQuitKey, kMemberKey, kKeyKey, kUploadKey, kDownloadKey, kPlayKey, kSpeechKey;

// A template because the events differ in their handler signatures. The key is the address of a
// static char, so its identity matters and its content does not.
template <class Event, class Fn>
void Resubscribe(Event& event, const char* key, Fn fn) {
    // Removing first makes a repeated subscription harmless. JoinRoom subscribes on every call, so
    // without this a second join would make each room event reach the scripts twice.
    event.Remove(key);
    event.Add(key, fn);
}

}  // namespace

void VoiceSystem::Init() {
    // _hasListeners doubles as the "already initialised" flag, so it is read before being set. A
    // repeated call returns early and leaves the engine, its subscriptions and the scene object
    // untouched.
    const bool again = _hasListeners;
    _listeners.clear();
    _hasListeners = true;
    if (again) return;

    voiceEngine = engine::VoiceEngine::GetEngine();
    voiceEngine->EnableLog(false);
    // The key goes to the service only; it is never written to the log.
    voiceEngine->SetAppInfo(engine::Settings::GetString(engine::Settings::VoiceAppId),
                            engine::Settings::GetString(engine::Settings::VoiceAppKey),
                            engine::Device::deviceUniqueIdentifier());
    voiceEngine->Init();
    // This sets the mode on the engine directly, so no handlers are subscribed yet; that happens
    // in VoiceSystem::SetMode.
    voiceEngine->SetMode(static_cast<int>(engine::VoiceMode::RealTime));

    engine::GameObject* go = engine::GameObject::Create("VoiceSystem");
    go->AddComponent<VoiceSystem>();
    engine::DontDestroyOnLoad(go);
}

void VoiceSystem::Reset() {
    // The events are reached through voiceEngine, so the handlers have to come off before the
    // pointer is cleared below.
    if (voiceEngine) {
        voiceEngine->OnJoinRoomComplete.Remove(&kJoinKey);
        voiceEngine->OnQuitRoomComplete.Remove(&kQuitKey);
        voiceEngine->OnMemberVoice.Remove(&kMemberKey);
        voiceEngine->OnApplyMessageKeyComplete.Remove(&kKeyKey);
        voiceEngine->OnUploadFileComplete.Remove(&kUploadKey);
        voiceEngine->OnDownloadFileComplete.Remove(&kDownloadKey);
        voiceEngine->OnPlayFileComplete.Remove(&kPlayKey);
        voiceEngine->OnSpeechToText.Remove(&kSpeechKey);
    }
    voiceEngine = nullptr;
    _listeners.clear();
    // With the flag down, the next Init runs the full setup again and listeners() returns null
    // until then.
    _hasListeners = false;
    OnApplyMessageKeyComplete.Reset();
    OnUploadReccordFileComplete.Reset();
    OnDownloadRecordFileComplete.Reset();
    OnPlayRecordFilComplete.Reset();
    OnSpeechToText.Reset();
}

void VoiceSystem::Update() {
    // The check matters after Reset, which clears the pointer but leaves the scene object and its
    // component in place.
    if (voiceEngine) voiceEngine->Poll();
}

void VoiceSystem::OnApplicationPause(bool paused) {
    if (!voiceEngine) return;
    if (paused) voiceEngine->Pause();
    else voiceEngine->Resume();
}

script::ScriptTable VoiceSystem::FindListener(const std::string& roomId) {
    // A linear search, because the vector keeps the order in which rooms were added, and
    // _OnMemberVoice calls the listeners in that order.
    for (const auto& [id, table] : _listeners)
        if (id == roomId) return table;
    return {};
}

// The listener is stored before the engine is checked, so it is registered even when no request
// can be sent, and it is in place before the service can answer.
void VoiceSystem::JoinRoom(const std::string& roomId, script::ScriptTable listener) {
    if (roomId.empty()) {
        engine::Log::Error("JoinRoom roomId不能为null");
        return;
    }
    auto it = std::find_if(_listeners.begin(), _listeners.end(), [&](const auto& e) { return e.first == roomId; });
    // Joining a known room swaps its listener where it stands: with rooms A and B, joining A again
    // leaves A first and adds no second entry.
    if (it != _listeners.end()) it->second = std::move(listener);
    else _listeners.emplace_back(roomId, std::move(listener));
    if (!voiceEngine) return;
    // Goes through VoiceSystem::SetMode for its side effect: it attaches the join handler before
    // the request below, so the answer has somewhere to go.
    SetMode(static_cast<int>(engine::VoiceMode::RealTime));
    voiceEngine->JoinRoom(roomId, engine::VoiceRoomKind::Team, kRoomTimeoutMs);
}

void VoiceSystem::QuitRoom(const std::string& roomId) {
    if (roomId.empty()) {
        engine::Log::Error("QuitRoom roomId不能为null");
        return;
    }
    // Forgetting the listener needs no engine; only the request to the service does.
    std::erase_if(_listeners, [&](const auto& e) { return e.first == roomId; });
    if (voiceEngine) voiceEngine->QuitRoom(roomId, kRoomTimeoutMs);
}

// Handlers are subscribed whatever result the engine gives. Subscriptions add up: moving from
// real-time to a message mode leaves the room handlers attached. A mode outside the three tested
// here is still passed to the engine but subscribes nothing.
int VoiceSystem::SetMode(int mode) {
    if (!voiceEngine) return 0;
    const int result = voiceEngine->SetMode(mode);
    if (mode == static_cast<int>(engine::VoiceMode::RealTime)) _SubscribeRealTime();
    else if (mode == static_cast<int>(engine::VoiceMode::Messages) || mode == static_cast<int>(engine::VoiceMode::Translation))
        _SubscribeMessages();
    return result;
}

// Needs a non-null voiceEngine, which SetMode has checked. The handlers are static, so the
// subscriptions hold no pointer to the component and do not depend on its lifetime.
void VoiceSystem::_SubscribeRealTime() {
    Resubscribe(voiceEngine->OnJoinRoomComplete, &kJoinKey, &_OnJoinRoom);
    Resubscribe(voiceEngine->OnQuitRoomComplete, &kQuitKey, &_OnQuitRoom);
    Resubscribe(voiceEngine->OnMemberVoice, &kMemberKey, &_OnMemberVoice);
}

void VoiceSystem::_SubscribeMessages() {
    Resubscribe(voiceEngine->OnApplyMessageKeyComplete, &kKeyKey, &_OnApplyMessageKey);
    Resubscribe(voiceEngine->OnUploadFileComplete, &kUploadKey, &_OnUpload);
    Resubscribe(voiceEngine->OnDownloadFileComplete, &kDownloadKey, &_OnDownload);
    Resubscribe(voiceEngine->OnPlayFileComplete, &kPlayKey, &_OnPlayFile);
    Resubscribe(voiceEngine->OnSpeechToText, &kSpeechKey, &_OnSpeechToText);
}

// --- forwarding ----------------------------------------------------------------------------

void VoiceSystem::OpenMic() { if (voiceEngine) voiceEngine->OpenMic(); }
void VoiceSystem::CloseMic() { if (voiceEngine) voiceEngine->CloseMic(); }
void VoiceSystem::OpenSpeaker() { if (voiceEngine) voiceEngine->OpenSpeaker(); }
void VoiceSystem::CloseSpeaker() { if (voiceEngine) voiceEngine->CloseSpeaker(); }
void VoiceSystem::SetSpeakerVolume(int volume) { if (voiceEngine) voiceEngine->SetSpeakerVolume(volume); }
// Asks the engine for its current level; the value last given to SetSpeakerVolume is not kept
// here.
int VoiceSystem::GetSpeakerVolume() { return voiceEngine ? voiceEngine->GetSpeakerLevel() : 0; }
void VoiceSystem::SetMicVolume(int volume) { if (voiceEngine) voiceEngine->SetMicVolume(volume); }
int VoiceSystem::GetMicVolume() { return voiceEngine ? voiceEngine->GetMicLevel() : 0; }
// The return value is only the engine's immediate answer. Completion arrives in
// _OnApplyMessageKey, which is attached only once SetMode has selected a message mode; the upload,
// download, playback and speech-to-text calls below depend on it in the same way.
int VoiceSystem::ApplyMessageKey(int msTimeout) { return voiceEngine ? voiceEngine->ApplyMessageKey(msTimeout) : 0; }
int VoiceSystem::StartRecording(const std::string& filePath) {
    return voiceEngine ? voiceEngine->StartRecording(filePath) : 0;
}
int VoiceSystem::StopRecording() { return voiceEngine ? voiceEngine->StopRecording() : 0; }
int VoiceSystem::UploadRecordedFile(const std::string& filePath, int msTimeout) {
    return voiceEngine ? voiceEngine->UploadRecordedFile(filePath, msTimeout) : 0;
}
int VoiceSystem::DownloadRecordedFile(const std::string& fileID, const std::string& downloadFilePath, int msTimeout) {
    return voiceEngine ? voiceEngine->DownloadRecordedFile(fileID, downloadFilePath, msTimeout) : 0;
}
int VoiceSystem::PlayRecordedFile(const std::string& downloadFilePath) {
    return voiceEngine ? voiceEngine->PlayRecordedFile(downloadFilePath) : 0;
}
int VoiceSystem::StopPlayFile() { return voiceEngine ? voiceEngine->StopPlayFile() : 0; }
int VoiceSystem::SpeechToText(const std::string& fileID, int language, int msTimeout) {
    return voiceEngine ? voiceEngine->SpeechToText(fileID, language, msTimeout) : 0;
}
int VoiceSystem::SetMaxMessageLength(int msTime) { return voiceEngine ? voiceEngine->SetMaxMessageLength(msTime) : 0; }
int VoiceSystem::TestMic() { return voiceEngine ? voiceEngine->TestMic() : 0; }

// --- event handlers ------------------------------------------------------------------------

void VoiceSystem::_OnJoinRoom(int code, const std::string& roomName, int memberId) {
    // The code is passed on unchecked, so scripts see failures too. The table is looked up by room
    // name at the time of the event, and an answer for a room without a listener is dropped.
    if (script::ScriptTable t = FindListener(roomName); t.IsValid()) t.Call("OnJoinRoomVoice", code, memberId);
}

void VoiceSystem::_OnQuitRoom(int code, const std::string& roomName, int memberId) {
    if (script::ScriptTable t = FindListener(roomName); t.IsValid()) t.Call("OnQuitRoomVoice", code, memberId);
}

void VoiceSystem::_OnMemberVoice(std::span<const int> members, int count) {
    // Also protects the cast in the loop: a count of -1 would become a huge unsigned number,
    // leaving only the span's size to stop the loop.
    if (count <= 0) return;
    // Each pair reaches every listener before the next pair; a listener that changes the map
    // does not change who hears this event.
    const ListenerMap snapshot = _listeners;
    // members is a flat list of id and status pairs, and count is the number of pairs. With count
    // 2 and {7, 1, 9, 0} the listeners get (7, 1), then (9, 0). With count 3 and the same four
    // values, the third pair would need index 5, so the loop ends after two.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) && 2 * i + 1 < members.size(); ++i) {
        const int memberId = members[2 * i], status = members[2 * i + 1];
        for (const auto& [room, table] : snapshot) table.Call("OnMemberVoice", memberId, status);
    }
}

void VoiceSystem::_OnApplyMessageKey(int code) {
    if (OnApplyMessageKeyComplete.IsValid()) OnApplyMessageKeyComplete.Call(code);
}

void VoiceSystem::_OnUpload(int code, const std::string& filePath, const std::string& fileId) {
    if (OnUploadReccordFileComplete.IsValid()) OnUploadReccordFileComplete.Call(code, filePath, fileId);
}

void VoiceSystem::_OnDownload(int code, const std::string& filePath, const std::string& fileId) {
    if (OnDownloadRecordFileComplete.IsValid()) OnDownloadRecordFileComplete.Call(code, filePath, fileId);
}

void VoiceSystem::_OnPlayFile(int code, const std::string& filePath) {
    if (OnPlayRecordFilComplete.IsValid()) OnPlayRecordFilComplete.Call(code, filePath);
}

void VoiceSystem::_OnSpeechToText(int code, const std::string& fileId, const std::string& text) {
    // Any other code is logged, by name or, when it has no name, by number. The slot is still
    // called afterwards, so the script must check the code itself.
    if (code != static_cast<int>(engine::VoiceCompleteCode::SpeechToTextDone)) {
        std::string name(engine::VoiceCompleteCodeName(code));
        engine::Log::Info("OnSpeechToText error," + (name.empty() ? std::to_string(code) : name));
    }
    if (OnSpeechToText.IsValid()) OnSpeechToText.Call(code, fileId, text);
}

}  // namespace host
