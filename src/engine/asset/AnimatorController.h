#pragma once
// AnimatorController: the clips an animator can play, in order. States are named after their
// clips (there are no transitions or blend trees headless).
//
// Payload (JSON): {"clips": [clip, ...]} where each clip is either inline (the AnimationClip
// shape) or a reference to a "clip" asset: "Run" (same bundle) or {"asset", "bundle"}.
// Ownership: shared_ptr; clips are shared. Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/AnimationClip.h"
#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetType = "controller";

    std::vector<std::shared_ptr<AnimationClip>> animationClips;

    const char* TypeName() const override { return "AnimatorController"; }

    // The first clip of that name, or null.
    std::shared_ptr<AnimationClip> FindClip(const std::string& clipName) const;

    // The payload with every clip inline.
    nlohmann::json ToJson() const;
    // Loader for the "controller" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);
};

}  // namespace engine
