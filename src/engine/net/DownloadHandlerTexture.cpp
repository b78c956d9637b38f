/*
 * Decodes the finished body into a texture, applying the readable flag only after decoding has
 * succeeded.
 */
#include "engine/net/DownloadHandlerTexture.h"

namespace engine {

std::string DownloadHandlerTexture::Decode() {
    std::string error;
    _texture = Texture2D::Decode(Data(), error);
    if (!_texture) return "the answer is no decodable image: " + error;
    _texture->readable = _readable;
    return {};
}

}  // namespace engine
