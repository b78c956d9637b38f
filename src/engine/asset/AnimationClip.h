#pragma once
// AnimationClip: the timing of an animation (no curves are evaluated headless): its length in
// seconds, whether it loops, its frame rate, and its events sorted by time.
//
// Payload (JSON): {"name": "Run", "length": 1.5, "loop": true, "frameRate": 30, "events":
// [{"time": 0.5, "function": "OnStep", "string": "", "int": 0, "float": 0}]}. Controllers may
// also carry clips inline in the same shape.
// Ownership: shared_ptr (controllers share clips). Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/AnimationEvent.h"
#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetType = "clip";

    float length = 0;
    bool loop = false;
    float frameRate = 30;

    static std::shared_ptr<AnimationClip> Create(const std::string& name, float length, bool loop);

    const char* TypeName() const override { return "AnimationClip"; }

    // Events in time order; an event added at the time of others goes after them.
    const std::vector<AnimationEvent>& Events() const { return _events; }
    void AddEvent(AnimationEvent e);
    void ClearEvents() { _events.clear(); }

    nlohmann::json ToJson() const;
    // Throws std::runtime_error naming the problem.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& fallbackName);
    // Loader for the "clip" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::vector<AnimationEvent> _events;
};

}  // namespace engine
