#pragma once
// AssetTypes: the registry of asset loaders by type name, the "type" of an index entry.
//
// A loader turns one index entry (its payload bytes, its meta JSON and a load context that
// resolves other assets) into an asset. It reports bad data by throwing; the bundle catches,
// logs one line naming bundle, asset and problem, and returns null. The built-in types
// (text, texture, sprite, audio, shader, shadervariants, material, font, clip, controller,
// curve, scene, manifest) are present from the first use; other layers add theirs (the
// template layer registers "template", the world layer "rendertexture") with Register at
// start-up. Registering a name again
// replaces its loader; registering an empty loader removes the type.
//
// Threading: main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class AssetTypes {
public:
    using Loader = std::function<AssetPtr(std::span<const std::uint8_t> payload,
                                          const nlohmann::json& meta, AssetLoadContext& context)>;

    static void Register(const std::string& typeName, Loader loader);
    // The loader for a type, or nullptr when none is registered.
    static const Loader* Find(const std::string& typeName);
    static bool IsRegistered(const std::string& typeName) { return Find(typeName) != nullptr; }
    // Every registered type name, sorted.
    static std::vector<std::string> RegisteredTypes();
};

}  // namespace engine
