#pragma once
// Shader: a named shader as data (nothing compiles or draws headless): its full shader name,
// the property names it declares and its render queue. Loaded shaders are findable by full
// name (Find) while alive; the bundle asset name may differ from the shader name.
//
// Property ids: PropertyToID is FNV-1a over the name's UTF-8 bytes (32-bit, offset basis
// 2166136261, prime 16777619), the unsigned result reinterpreted as a signed int. The same
// name always gives the same id, in every process, so scripts may store ids.
//
// Payload (JSON): {"name": "Custom/Transparent", "properties": ["_Color", ...], "renderQueue": n}.
// Ownership: shared_ptr. Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class Shader : public Asset {
public:
    static constexpr const char* kAssetType = "shader";

    static constexpr int PropertyToID(std::string_view propertyName) {
        std::uint32_t h = 2166136261u;
        for (char c : propertyName) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    // Creates and lists a shader (Find sees it while it is alive and not destroyed).
    static std::shared_ptr<Shader> Create(const std::string& shaderName, std::vector<std::string> properties = {},
                                          int renderQueue = 2000);
    // The most recently created live shader with that full name, or null.
    static std::shared_ptr<Shader> Find(const std::string& shaderName);

    const char* TypeName() const override { return "Shader"; }

    const std::vector<std::string>& PropertyNames() const { return _properties; }
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view propertyName) const { return HasProperty(PropertyToID(propertyName)); }
    int renderQueue = 2000;
    // Whether the shader can run here; always true headless.
    bool IsSupported() const { return true; }

    nlohmann::json ToJson() const;
    // Loader for the "shader" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::vector<std::string> _properties;
    std::vector<int> _ids;
};

}  // namespace engine
