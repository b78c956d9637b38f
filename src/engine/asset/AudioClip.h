#pragma once
// AudioClip: decoded audio as interleaved float samples, with its channel count and sample
// rate. Nothing plays it; audio sources simulate playback from its length. Bundles carry WAV,
// OGG or FLAC bytes, decoded in memory through libsndfile; clips can also be made from samples.
// Decoding refuses more than kMaxSamples samples, or odd channel counts and rates.
//
// Ownership: shared_ptr. Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetType = "audio";
    static constexpr std::uint64_t kMaxSamples = 64ull << 20;
    static constexpr int kMaxChannels = 16;

    // A silent clip of lengthSamples frames; null when a value is out of range.
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency);
    // A clip holding these interleaved samples (their count must be a multiple of channels).
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::span<const float> interleaved, int channels,
                                             int frequency);
    // A clip from encoded bytes (WAV, OGG, FLAC...), or null with the reason in error.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::uint8_t> bytes, std::string& error);

    const char* TypeName() const override { return "AudioClip"; }

    float Length() const { return _frequency > 0 ? static_cast<float>(_frames) / _frequency : 0.0f; }
    // Frames (one sample per channel) in the clip.
    int Samples() const { return _frames; }
    int Channels() const { return _channels; }
    int Frequency() const { return _frequency; }

    const std::vector<float>& Data() const { return _data; }
    // Copies interleaved samples in from frame offsetSamples; false when they do not fit.
    bool SetData(std::span<const float> data, int offsetSamples);
    // Copies interleaved samples out from frame offsetSamples; false when out of range.
    bool GetData(std::span<float> data, int offsetSamples) const;

    // Loader for the "audio" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    int _frames = 0;
    int _channels = 0;
    int _frequency = 0;
    std::vector<float> _data;
};

}  // namespace engine
