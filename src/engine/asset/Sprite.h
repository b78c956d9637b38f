#pragma once
// Sprite: a rectangle of a shared texture with a pivot, as UI images and icons use it.
//
// Payload (JSON): {"texture": ref, "rect": [x, y, w, h], "pivot": [x, y], "pixelsPerUnit": n,
// "border": [left, bottom, right, top]}. The border (pixels of the rect, default none) is what
// a sliced image keeps unscaled at its edges; left + right and bottom + top must fit the rect.
// The texture reference is an asset name in the same bundle or {"asset", "bundle"}; the rect
// is in pixels from the lower-left corner and defaults to the whole texture; the pivot is
// normalised (default centre). A rect outside the texture is an error.
//
// Ownership: shared_ptr; the sprite shares its texture. Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"
#include "engine/asset/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class AssetLoadContext;

class Sprite : public Asset {
public:
    static constexpr const char* kAssetType = "sprite";

    // Null when the texture is missing or the rect does not lie inside it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    const char* TypeName() const override { return "Sprite"; }

    const std::shared_ptr<Texture2D>& Texture() const { return _texture; }
    const Rect& GetRect() const { return _rect; }
    // Normalised pivot; PivotPixels is the same point in pixels from the rect's corner.
    Vector2 Pivot() const { return _pivot; }
    Vector2 PivotPixels() const { return {_pivot.x * _rect.width, _pivot.y * _rect.height}; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // (left, bottom, right, top) in pixels.
    Vector4 Border() const { return _border; }
    bool HasBorder() const { return _border.x > 0 || _border.y > 0 || _border.z > 0 || _border.w > 0; }
    // False (nothing changed) when a side is negative or the borders do not fit the rect.
    bool SetBorder(Vector4 border);

    // The payload for this sprite, naming its texture by the given reference.
    nlohmann::json ToJson(const nlohmann::json& textureRef) const;
    // Loader for the "sprite" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border;
};

}  // namespace engine
