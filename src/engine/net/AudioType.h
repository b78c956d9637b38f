#pragma once
// AudioType: the encoded audio formats a web request can be asked to decode into a clip.
// The numbers are part of the script-visible contract. The decoder reads WAV, AIFF, Ogg
// Vorbis and MPEG audio (whatever the system's libsndfile supports); UNKNOWN detects the
// format from the bytes; the tracker formats are named but not decodable here.
#include <optional>
#include <string_view>

namespace engine {

enum class AudioType {
    UNKNOWN = 0,
    ACC = 1,
    AIFF = 2,
    IT = 10,
    MOD = 12,
    MPEG = 13,
    OGGVORBIS = 14,
    S3M = 17,
    WAV = 20,
    XM = 21,
    XMA = 22,
    VAG = 23,
    AUDIOQUEUE = 24,
};

// The enumerator's name ("WAV"); "UNKNOWN" for numbers that name none.
std::string_view AudioTypeName(AudioType type);
// The type of that number, or nullopt.
std::optional<AudioType> AudioTypeFromNumber(int number);
// True when clips of this type can be decoded.
bool AudioTypeDecodable(AudioType type);

}  // namespace engine
