#pragma once
// TextAsset: raw bytes from a bundle (scripts, data tables, navigation meshes), readable as
// bytes or as UTF-8 text. The payload is stored as is; there is no meta.
//
// Ownership: shared_ptr, like every asset. Threading: main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class TextAsset : public Asset {
public:
    static constexpr const char* kAssetType = "text";

    TextAsset() = default;
    TextAsset(std::string assetName, std::vector<std::uint8_t> data)
        : Asset(std::move(assetName)), _bytes(std::move(data)) {}

    const char* TypeName() const override { return "TextAsset"; }

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    // The bytes viewed as (UTF-8) text; valid while the asset lives.
    std::string_view Text() const {
        return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()};
    }

    // Loader for the "text" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::vector<std::uint8_t> _bytes;
};

}  // namespace engine
