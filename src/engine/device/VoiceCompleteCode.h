#pragma once
// The outcomes the voice service reports in its events, and the modes it runs in. The numbers
// are what scripts receive and compare against; the names are ours (they appear in log lines
// and in the script-visible enumeration).
#include <string_view>

namespace engine {

enum class VoiceCompleteCode : int {
    RoomJoined = 1,
    JoinTimeout = 2,
    JoinServerError = 3,
    JoinUnknownError = 4,
    NetworkError = 5,
    RoomLeft = 6,
    MessageKeyApplied = 7,
    MessageKeyTimeout = 8,
    MessageKeyServerError = 9,
    MessageKeyUnknownError = 10,
    UploadDone = 11,
    UploadFailed = 12,
    DownloadDone = 13,
    DownloadFailed = 14,
    SpeechToTextDone = 15,
    SpeechToTextTimeout = 16,
    SpeechToTextServiceError = 17,
    LiveTextDone = 18,
    LiveTextTimeout = 19,
    LiveTextServiceError = 20,
    PlayFileDone = 21,
    RoomOffline = 22,
    Unknown = 23,
    RoleChanged = 24,
    RoleChangeTimeout = 25,
    RoleChangeTooManySpeakers = 26,
    RoleUnchanged = 27,
    RoleChangeServerError = 28,
    LiveTextRetrying = 29,
};

inline constexpr int kFirstVoiceCompleteCode = 1;
inline constexpr int kLastVoiceCompleteCode = 29;

// "RoomJoined" for 1 and so on; "" for numbers outside 1..29.
std::string_view VoiceCompleteCodeName(int code);

enum class VoiceMode : int {
    RealTime = 0,
    Messages = 1,
    Translation = 2,
    LiveText = 3,
    HighQuality = 4,
};

// Results of the service's synchronous calls. 0 is success; the others are ours.
enum class VoiceResult : int {
    Ok = 0,
    BadArgument = 0x2001,
    NotInitialised = 0x2002,
    WrongMode = 0x2003,
    Busy = 0x2004,
    NotInRoom = 0x2005,
    FileError = 0x2006,
    NoMessageKey = 0x2007,
    BadCredentials = 0x2008,
    AlreadyInRoom = 0x2009,
    NothingToStop = 0x200A,
};

}  // namespace engine
