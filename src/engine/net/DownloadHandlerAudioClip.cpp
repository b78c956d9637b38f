/*
 * Decodes a finished body into a clip named after its URL. The type only decides whether decoding
 * is tried; the decoder gets the bytes alone.
 */
#include "engine/net/DownloadHandlerAudioClip.h"

namespace engine {

namespace {
std::string NameFromUrl(const std::string& url) {
    // The query goes first, as it may contain slashes: "sfx/jump.one.wav?v=a/b" gives "jump.one".
    // A name like ".wav" stays whole.
    std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
}  // namespace

std::string DownloadHandlerAudioClip::Decode() {
    if (!AudioTypeDecodable(_type))
        return "audio of type " + std::string(AudioTypeName(_type)) + " cannot be decoded";
    std::string error;
    _clip = AudioClip::Decode(Data(), error);
    if (!_clip) return "the answer is no decodable audio: " + error;
    _clip->name = NameFromUrl(_url);
    return {};
}

}  // namespace engine
