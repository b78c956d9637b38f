/*
 * Looks up the name of a completion code in a constant table indexed by the code itself.
 */
#include "engine/device/VoiceCompleteCode.h"

#include <array>

namespace engine {

std::string_view VoiceCompleteCodeName(int code) {
    // The empty first entry stands in for code 0 so that no offset is needed. Entries must keep
    // the order of the enumeration, and a new last code needs both kLastVoiceCompleteCode and a
    // name here.
    static constexpr std::array<std::string_view, kLastVoiceCompleteCode + 1> kNames = {
        "",
        "RoomJoined", "JoinTimeout", "JoinServerError", "JoinUnknownError", "NetworkError",
        "RoomLeft", "MessageKeyApplied", "MessageKeyTimeout", "MessageKeyServerError",
        "MessageKeyUnknownError", "UploadDone", "UploadFailed", "DownloadDone", "DownloadFailed",
        "SpeechToTextDone", "SpeechToTextTimeout", "SpeechToTextServiceError", "LiveTextDone",
        "LiveTextTimeout", "LiveTextServiceError", "PlayFileDone", "RoomOffline", "Unknown",
        "RoleChanged", "RoleChangeTimeout", "RoleChangeTooManySpeakers", "RoleUnchanged",
        "RoleChangeServerError", "LiveTextRetrying",
    };
    if (code < kFirstVoiceCompleteCode || code > kLastVoiceCompleteCode) return {};
    return kNames[static_cast<std::size_t>(code)];
}

}  // namespace engine
