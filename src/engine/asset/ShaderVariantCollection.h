#pragma once
// ShaderVariantCollection: the shaders (by full name) whose variants a game compiles ahead of
// use. Headless there is nothing to compile; WarmUp records that it was asked, which is what
// callers and their tests can observe.
//
// Payload (JSON): {"shaders": ["Custom/Transparent", ...], "variantCount": n} (the count
// defaults to one variant per shader). Ownership: shared_ptr. Threading: main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class ShaderVariantCollection : public Asset {
public:
    static constexpr const char* kAssetType = "shadervariants";

    std::vector<std::string> shaderNames;
    int variantCount = 0;

    const char* TypeName() const override { return "ShaderVariantCollection"; }

    int ShaderCount() const { return static_cast<int>(shaderNames.size()); }
    void WarmUp() { _warmedUp = true; }
    bool IsWarmedUp() const { return _warmedUp; }

    nlohmann::json ToJson() const;
    // Loader for the "shadervariants" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    bool _warmedUp = false;
};

}  // namespace engine
