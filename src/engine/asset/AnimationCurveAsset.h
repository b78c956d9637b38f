#pragma once
// AnimationCurveAsset: an AnimationCurve stored in a bundle (for instance a sound roll-off
// curve). The curve itself is a value; whoever uses it copies it out.
//
// Payload: the curve's JSON ({"keys": [...]}). Ownership: shared_ptr. Threading: main thread.
#include <cstdint>
#include <span>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/AnimationCurve.h"
#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class AnimationCurveAsset : public Asset {
public:
    static constexpr const char* kAssetType = "curve";

    AnimationCurve curve;

    const char* TypeName() const override { return "AnimationCurve"; }

    // Loader for the "curve" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);
};

}  // namespace engine
