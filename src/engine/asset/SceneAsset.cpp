/*
 * Parses the payload just to find the scene's name, and stores the whole payload text in the asset
 * unchanged.
 */
#include "engine/asset/SceneAsset.h"

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

AssetPtr SceneAsset::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    std::string sceneName = assetjson::String(j, "name", context.AssetName());
    // An empty "name" falls back to the asset name, as a missing one does.
    return std::make_shared<SceneAsset>(sceneName.empty() ? context.AssetName() : sceneName,
                                        std::string(payload.begin(), payload.end()));
}

}  // namespace engine
