#pragma once
// SceneAsset: a scene's description as JSON text, kept as read; the scene layer parses it
// into objects when the scene loads. Loading checks only that the text is a JSON object, so a
// damaged scene fails at its bundle with one log line rather than at scene load.
//
// The name is the JSON's "name" member, else the asset's name in its bundle.
// Ownership: shared_ptr. Threading: main thread only.
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class SceneAsset : public Asset {
public:
    static constexpr const char* kAssetType = "scene";

    SceneAsset(std::string sceneName, std::string json) : Asset(std::move(sceneName)), _json(std::move(json)) {}

    const char* TypeName() const override { return "SceneAsset"; }
    const std::string& Json() const { return _json; }

    // Loader for the "scene" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::string _json;
};

}  // namespace engine
