/*
 * Copies the payload into the asset, which therefore does not depend on the caller's buffer after
 * loading.
 */
#include "engine/asset/TextAsset.h"

#include "engine/asset/AssetLoadContext.h"

namespace engine {

AssetPtr TextAsset::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    return std::make_shared<TextAsset>(context.AssetName(), std::vector<std::uint8_t>(payload.begin(), payload.end()));
}

}  // namespace engine
