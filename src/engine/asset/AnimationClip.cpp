/*
 * Builds animation clips from JSON or from code and writes them back out. Load parses the payload
 * and passes it to FromJson, which checks the timing values and feeds each event through AddEvent.
 * That method alone inserts into the list, so the time order holds whatever order the file uses.
 */
#include "engine/asset/AnimationClip.h"

#include <algorithm>
#include <stdexcept>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimationClip::Create(const std::string& clipName, float clipLength, bool loops) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = clipName;
    clip->length = clipLength;
    clip->loop = loops;
    return clip;
}

void AnimationClip::AddEvent(AnimationEvent e) {
    // Finds the first event later than the new one. With events at 0.2, 0.5 and 0.5, another at
    // 0.5 goes to the end, so events of equal time keep the order in which they were added.
    auto at = std::upper_bound(_events.begin(), _events.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    _events.insert(at, std::move(e));
}

// Uses the same keys as FromJson, so a written clip can be read again.
nlohmann::json AnimationClip::ToJson() const {
    nlohmann::json events = nlohmann::json::array();
    for (const auto& e : _events) {
        events.push_back({{"time", e.time},
                          {"function", e.functionName},
                          {"string", e.stringParameter},
                          {"int", e.intParameter},
                          {"float", e.floatParameter}});
    }
    return {{"name", name}, {"length", length}, {"loop", loop}, {"frameRate", frameRate}, {"events", events}};
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& fallbackName) {
    if (!j.is_object()) throw std::runtime_error("a clip must be a JSON object");
    // A clip without its own name takes the fallback, which is the asset's name when called from
    // Load and empty for a controller's inline clip.
    auto clip = Create(assetjson::String(j, "name", fallbackName), assetjson::Float(j, "length", 0),
                       assetjson::Bool(j, "loop", false));
    clip->frameRate = assetjson::Float(j, "frameRate", 30);
    if (clip->length < 0) throw std::runtime_error("clip '" + clip->name + "' has a negative length");
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(clip->frameRate > 0)) throw std::runtime_error("clip '" + clip->name + "' has no positive frame rate");
    if (j.contains("events")) {
        const auto& list = j.at("events");
        if (!list.is_array()) throw std::runtime_error("'events' must be a list");
        for (const auto& ej : list) {
            AnimationEvent e;
            e.time = assetjson::Float(ej, "time", 0);
            e.functionName = assetjson::String(ej, "function");
            e.stringParameter = assetjson::String(ej, "string");
            e.intParameter = assetjson::Int(ej, "int", 0);
            e.floatParameter = assetjson::Float(ej, "float", 0);
            // The function name is the one event member that must be given; the others fall back
            // to zero or empty text.
            if (e.functionName.empty()) throw std::runtime_error("an event of clip '" + clip->name + "' has no function");
            clip->AddEvent(std::move(e));
        }
    }
    return clip;
}

AssetPtr AnimationClip::Load(std::span<const std::uint8_t> payload, const nlohmann::json&, AssetLoadContext& context) {
    return FromJson(assetjson::ParseObject(payload.data(), payload.size()), context.AssetName());
}

}  // namespace engine
