/*
 * Loads a curve asset by parsing the payload as a JSON object, leaving the key checks to
 * AnimationCurve::FromJson, whose exception passes through to the caller.
 */
#include "engine/asset/AnimationCurveAsset.h"

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

AssetPtr AnimationCurveAsset::Load(std::span<const std::uint8_t> payload, const nlohmann::json&,
                                   AssetLoadContext& context) {
    auto asset = std::make_shared<AnimationCurveAsset>();
    asset->name = context.AssetName();
    asset->curve = AnimationCurve::FromJson(assetjson::ParseObject(payload.data(), payload.size()));
    return asset;
}

}  // namespace engine
