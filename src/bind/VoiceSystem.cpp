// GCC 12 at -O1 reports the ScriptValue built for the slot properties as maybe-uninitialized
// (a false positive inside std::variant).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "net/VoiceSystem.h"

#include <optional>

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A nil room id reaches JoinRoom / QuitRoom as "" so that they log it instead of raising. Init
// is the launcher's, not the scripts'.
void VoiceSystem(lua_State* L) {
    using V = host::VoiceSystem;
    // Every entry is static, so scripts call them on the class itself and need no instance. The
    // five completion slots are static properties over ScriptFunction members of the host class:
    // the getter returns a copy of the current function and the setter moves a new one in,
    // replacing the old. A slot therefore holds one function at a time, and a script that wants to
    // add to an earlier handler must read it first and call it from its own. Slot names are
    // matched as strings, so keep their spelling exactly.
    script::ClassBuilder<V, engine::Component>(L, "VoiceSystem")
        .Static("JoinRoom", [](std::optional<std::string> roomId, script::ScriptTable listener) {
            // JoinRoom needs a lambda because the host function takes a plain string: an absent id
            // becomes "", any other id passes unchanged. The listener table arrives by value, so
            // it is moved on instead of being copied again.
            V::JoinRoom(roomId.value_or(""), std::move(listener));
        })
        .Static("QuitRoom", [](std::optional<std::string> roomId) { V::QuitRoom(roomId.value_or("")); })
        .Static("SetMode", &V::SetMode)
        .Static("OpenMic", &V::OpenMic)
        .Static("CloseMic", &V::CloseMic)
        .Static("OpenSpeaker", &V::OpenSpeaker)
        .Static("CloseSpeaker", &V::CloseSpeaker)
        .Static("SetSpeakerVolume", &V::SetSpeakerVolume)
        .Static("GetSpeakerVolume", &V::GetSpeakerVolume)
        .Static("SetMicVolume", &V::SetMicVolume)
        .Static("GetMicVolume", &V::GetMicVolume)
        .Static("ApplyMessageKey", &V::ApplyMessageKey)
        .Static("StartRecording", &V::StartRecording)
        .Static("StopRecording", &V::StopRecording)
        .Static("UploadRecordedFile", &V::UploadRecordedFile)
        .Static("DownloadRecordedFile", &V::DownloadRecordedFile)
        .Static("PlayRecordedFile", &V::PlayRecordedFile)
        .Static("StopPlayFile", &V::StopPlayFile)
        .Static("SpeechToText", &V::SpeechToText)
        .Static("SetMaxMessageLength", &V::SetMaxMessageLength)
        .Static("TestMic", &V::TestMic)
        .StaticProperty("OnApplyMessageKeyComplete", [] { return V::OnApplyMessageKeyComplete; },
                        [](script::ScriptFunction f) { V::OnApplyMessageKeyComplete = std::move(f); })
        .StaticProperty("OnUploadReccordFileComplete", [] { return V::OnUploadReccordFileComplete; },
                        [](script::ScriptFunction f) { V::OnUploadReccordFileComplete = std::move(f); })
        .StaticProperty("OnDownloadRecordFileComplete", [] { return V::OnDownloadRecordFileComplete; },
                        [](script::ScriptFunction f) { V::OnDownloadRecordFileComplete = std::move(f); })
        .StaticProperty("OnPlayRecordFilComplete", [] { return V::OnPlayRecordFilComplete; },
                        [](script::ScriptFunction f) { V::OnPlayRecordFilComplete = std::move(f); })
        .StaticProperty("OnSpeechToText", [] { return V::OnSpeechToText; },
                        [](script::ScriptFunction f) { V::OnSpeechToText = std::move(f); });
}

}  // namespace host::bind
