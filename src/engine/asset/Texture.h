#pragma once
// Texture: what every texture has, whether its pixels live in memory (Texture2D) or a camera
// renders into it (RenderTexture): a size in pixels and the size of one texel. Graphics that
// show "a texture" (a raw image) hold this base, so a render texture can be shown in the UI.
//
// Ownership: shared_ptr, like every asset. Threading: main thread only.
#include "engine/asset/Asset.h"
#include "engine/math/Vector2.h"

namespace engine {

class Texture : public Asset {
public:
    const char* TypeName() const override { return "Texture"; }

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // (1 / width, 1 / height); 0 on an axis of size 0.
    Vector2 TexelSize() const {
        return {Width() > 0 ? 1.0f / static_cast<float>(Width()) : 0.0f,
                Height() > 0 ? 1.0f / static_cast<float>(Height()) : 0.0f};
    }

protected:
    Texture() = default;
};

}  // namespace engine
