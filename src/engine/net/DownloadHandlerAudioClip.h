#pragma once
// DownloadHandlerAudioClip: decodes the body into an AudioClip of the given audio type. A type
// that cannot be decoded here, or a body that is no audio, gives a null clip and the reason as
// the request's error text. The clip is named after the last segment of the URL's path.
// Threading: main thread only.
#include <memory>
#include <string>

#include "engine/asset/AudioClip.h"
#include "engine/net/AudioType.h"
#include "engine/net/DownloadHandler.h"

namespace engine {

class DownloadHandlerAudioClip : public DownloadHandler {
public:
    DownloadHandlerAudioClip(std::string url, AudioType type) : _url(std::move(url)), _type(type) {}

    AudioType GetAudioType() const { return _type; }
    // Null until the request is done, and when it failed or the body was not decodable.
    const std::shared_ptr<AudioClip>& GetAudioClip() const { return _clip; }

protected:
    std::string Decode() override;

private:
    std::string _url;
    AudioType _type;
    std::shared_ptr<AudioClip> _clip;
};

}  // namespace engine
