/*
 * Cuts sprites out of shared textures, checking that the rect and border fit before they are
 * stored. Load resolves the texture first, fills in defaults, then goes through Create and
 * SetBorder, the same checks that callers in code meet. Those two report bad values by returning
 * null or false, and Load turns that into an exception.
 */
#include "engine/asset/Sprite.h"

#include <stdexcept>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    // Touching the texture's far edge is allowed: on a 64 pixel wide texture, x 32 with width 32
    // ends at 64 and passes, while x 33 ends at 65 and fails. Writing the last test as
    // !(pixelsPerUnit > 0) also rejects NaN.
    if (rect.width < 0 || rect.height < 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > texture->Width() ||
        rect.y + rect.height > texture->Height() || !(pixelsPerUnit > 0)) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->_texture = std::move(texture);
    sprite->_rect = rect;
    sprite->_pivot = pivot;
    sprite->_pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

bool Sprite::SetBorder(Vector4 b) {
    // Opposite sides may meet but not overlap: on a rect 20 wide, left 10 and right 10 pass, left
    // 12 and right 10 do not. The negated form rejects NaN sides too.
    if (!(b.x >= 0 && b.y >= 0 && b.z >= 0 && b.w >= 0) || b.x + b.z > _rect.width || b.y + b.w > _rect.height) return false;
    _border = b;
    return true;
}

nlohmann::json Sprite::ToJson(const nlohmann::json& textureRef) const {
    nlohmann::json j{{"texture", textureRef},
                     {"rect", assetjson::FromRect(_rect)},
                     {"pivot", assetjson::FromVector2(_pivot)},
                     {"pixelsPerUnit", _pixelsPerUnit}};
    // Left out when no side is above 0, since Load gives a sprite without this key the same empty
    // border.
    if (HasBorder()) j["border"] = assetjson::FromVector4(_border);
    return j;
}

AssetPtr Sprite::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    if (!j.contains("texture")) throw std::runtime_error("sprite names no texture");
    auto texture = context.Require<Texture2D>(j.at("texture"), Texture2D::kAssetType);
    Rect rect = j.contains("rect") ? assetjson::ToRect(j.at("rect"), "rect")
                                   : Rect(0, 0, static_cast<float>(texture->Width()),
                                          static_cast<float>(texture->Height()));
    Vector2 pivot = j.contains("pivot") ? assetjson::ToVector2(j.at("pivot"), "pivot") : Vector2{0.5f, 0.5f};
    float ppu = assetjson::Float(j, "pixelsPerUnit", 100.0f);
    auto sprite = Create(texture, rect, pivot, ppu);
    if (!sprite) {
        throw std::runtime_error("sprite rect [" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                                 std::to_string(rect.width) + ", " + std::to_string(rect.height) +
                                 "] does not fit its texture of " + std::to_string(texture->Width()) + "x" +
                                 std::to_string(texture->Height()) + " (or pixelsPerUnit is not positive)");
    }
    // The border comes after Create because SetBorder measures it against the sprite's stored
    // rect.
    if (j.contains("border") && !sprite->SetBorder(assetjson::ToVector4(j.at("border"), "border")))
        throw std::runtime_error("sprite border must be 0 or more on each side and fit the sprite's rect");
    sprite->name = context.AssetName();
    return sprite;
}

}  // namespace engine
