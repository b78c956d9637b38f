/*
 * Maps the audio type numbers to names and back, and says which of them have a decoder. Name and
 * number look-ups both scan the one table below, so a number counts as valid exactly when it has a
 * row there.
 */
#include "engine/net/AudioType.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A new enumerator needs a row here: without one its name reads "UNKNOWN" and its number is
// rejected.
constexpr std::array<std::pair<AudioType, std::string_view>, 13> kNames{{
    {AudioType::UNKNOWN, "UNKNOWN"},
    {AudioType::ACC, "ACC"},
    {AudioType::AIFF, "AIFF"},
    {AudioType::IT, "IT"},
    {AudioType::MOD, "MOD"},
    {AudioType::MPEG, "MPEG"},
    {AudioType::OGGVORBIS, "OGGVORBIS"},
    {AudioType::S3M, "S3M"},
    {AudioType::WAV, "WAV"},
    {AudioType::XM, "XM"},
    {AudioType::XMA, "XMA"},
    {AudioType::VAG, "VAG"},
    {AudioType::AUDIOQUEUE, "AUDIOQUEUE"},
}};
}  // namespace

std::string_view AudioTypeName(AudioType type) {
    for (const auto& [t, name] : kNames)
        if (t == type) return name;
    return "UNKNOWN";
}

std::optional<AudioType> AudioTypeFromNumber(int number) {
    // Gaps in the numbering give nullopt: 13 finds MPEG, while 11 matches no row.
    for (const auto& [t, name] : kNames)
        if (static_cast<int>(t) == number) return t;
    return std::nullopt;
}

bool AudioTypeDecodable(AudioType type) {
    switch (type) {
        case AudioType::UNKNOWN:
        case AudioType::AIFF:
        case AudioType::MPEG:
        case AudioType::OGGVORBIS:
        case AudioType::WAV:
            return true;
        default:
            return false;
    }
}

}  // namespace engine
