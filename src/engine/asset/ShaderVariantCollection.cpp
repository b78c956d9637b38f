/*
 * Turns a JSON list of shader names and a variant count into a collection and back. Load throws on
 * a malformed list or a negative count, so a collection it returns has passed both checks.
 */
#include "engine/asset/ShaderVariantCollection.h"

#include <stdexcept>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

nlohmann::json ShaderVariantCollection::ToJson() const {
    return {{"shaders", shaderNames}, {"variantCount", variantCount}};
}

AssetPtr ShaderVariantCollection::Load(std::span<const std::uint8_t> payload, const nlohmann::json&,
                                       AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    auto svc = std::make_shared<ShaderVariantCollection>();
    svc->name = context.AssetName();
    if (j.contains("shaders")) {
        const auto& list = j.at("shaders");
        if (!list.is_array()) throw std::runtime_error("'shaders' must be a list of shader names");
        for (const auto& s : list) {
            if (!s.is_string()) throw std::runtime_error("'shaders' must be a list of shader names");
            svc->shaderNames.push_back(s.get<std::string>());
        }
    }
    // Read after the list is filled, because the default is the list's length: three names without
    // a count give 3, while an explicit 0 stays 0.
    svc->variantCount = assetjson::Int(j, "variantCount", svc->ShaderCount());
    if (svc->variantCount < 0) throw std::runtime_error("'variantCount' must not be negative");
    return svc;
}

}  // namespace engine
