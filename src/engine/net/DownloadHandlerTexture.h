#pragma once
// DownloadHandlerTexture: decodes a PNG or JPEG body into a Texture2D. A body that is no
// image gives a null texture and the decoder's reason as the request's error text.
// `readable` false marks the texture as not readable by scripts.
// Threading: main thread only.
#include <memory>

#include "engine/asset/Texture2D.h"
#include "engine/net/DownloadHandler.h"

namespace engine {

class DownloadHandlerTexture : public DownloadHandler {
public:
    explicit DownloadHandlerTexture(bool readable = true) : _readable(readable) {}

    // Null until the request is done, and when it failed or the body was no image.
    const std::shared_ptr<Texture2D>& GetTexture() const { return _texture; }

protected:
    std::string Decode() override;

private:
    bool _readable;
    std::shared_ptr<Texture2D> _texture;
};

}  // namespace engine
