/*
 * Loads a controller's clip list, resolving references through the load context and building
 * inline clips on the spot, and finds clips by name. List order matters, because the first clip
 * with a matching name wins.
 */
#include "engine/asset/AnimatorController.h"

#include <stdexcept>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimatorController::FindClip(const std::string& clipName) const {
    for (const auto& c : animationClips) {
        // Empty entries are skipped.
        if (c && c->name == clipName) return c;
    }
    return nullptr;
}

nlohmann::json AnimatorController::ToJson() const {
    nlohmann::json clips = nlohmann::json::array();
    for (const auto& c : animationClips) clips.push_back(c->ToJson());
    return {{"clips", clips}};
}

AssetPtr AnimatorController::Load(std::span<const std::uint8_t> payload, const nlohmann::json&,
                                  AssetLoadContext& context) {
    nlohmann::json j = assetjson::ParseObject(payload.data(), payload.size());
    auto controller = std::make_shared<AnimatorController>();
    controller->name = context.AssetName();
    // A payload without a clip list is valid and gives a controller with no clips.
    if (!j.contains("clips")) return controller;
    const auto& list = j.at("clips");
    if (!list.is_array()) throw std::runtime_error("'clips' must be a list");
    for (const auto& c : list) {
        // An object with an "asset" member counts as a reference even if it also carries clip
        // fields.
        const bool reference = c.is_string() || (c.is_object() && c.contains("asset"));
        controller->animationClips.push_back(reference ? context.Require<AnimationClip>(c, AnimationClip::kAssetType)
                                                       : AnimationClip::FromJson(c, std::string()));
        // The empty fallback passed above lets a missing name show up here; FindClip needs names
        // to tell clips apart.
        if (controller->animationClips.back()->name.empty()) {
            throw std::runtime_error("an inline clip has no name");
        }
    }
    return controller;
}

}  // namespace engine
