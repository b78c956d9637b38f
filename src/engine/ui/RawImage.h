#pragma once
// RawImage: a whole texture (or the uvRect part of it) on a canvas, e.g. a render texture's
// contents. Without a texture it draws with the material's _MainTex or the white texture.
// Preferred size: the texture's size times uvRect's size.
// `texture` may be any Texture: a Texture2D is also the graphic's main texture; a render
// texture is not (the main texture is then the material's or white), but the UI renderer
// draws the render texture's pixels.
// Ownership: shares its texture. Threading: main thread only.
#include <memory>

#include "engine/asset/Texture.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

class RawImage : public MaskableGraphic {
public:
    // Serialized.
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    RawImage() = default;
    const char* TypeName() const override { return "RawImage"; }

    void SetTexture(std::shared_ptr<Texture> t);
    void SetUvRect(Rect r);
    // uvRect as (x, y, width, height), the form templates carry it in.
    Vector4 GetUvRectValue() const { return {uvRect.x, uvRect.y, uvRect.width, uvRect.height}; }
    void SetUvRectValue(Vector4 v) { SetUvRect(Rect(v.x, v.y, v.z, v.w)); }
    // sizeDelta = texture size x uvRect size.
    void SetNativeSize();
    std::shared_ptr<Texture2D> GetMainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace engine
