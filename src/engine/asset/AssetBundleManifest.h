#pragma once
// AssetBundleManifest: every bundle of a package in manifest order, with the bundles each one
// depends on directly. It lives in the manifest bundle ("AssetBundle", see kBundleName) as
// the asset "AssetBundleManifest".
//
// Names are compared exactly (a name in another letter case is another, unknown bundle).
// GetAllDependencies walks dependencies transitively, each bundle once (cycles are harmless),
// never lists the bundle itself, and orders the result by manifest position; names the
// manifest does not list as bundles come after, in the order they were reached.
//
// Payload (JSON): {"bundles": [{"name": "ui.ab", "dependencies": ["font.ab"]}, ...]}.
// Ownership: shared_ptr; it outlives its bundle (kept after the manifest bundle is unloaded).
// Threading: main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetLoadContext;

class AssetBundleManifest : public Asset {
public:
    static constexpr const char* kAssetType = "manifest";
    static constexpr const char* kBundleName = "AssetBundle";
    static constexpr const char* kAssetName = "AssetBundleManifest";

    AssetBundleManifest() : Asset(kAssetName) {}
    const char* TypeName() const override { return "AssetBundleManifest"; }

    // Appends a bundle, or replaces the dependencies of one already listed (keeping its place).
    void AddBundle(const std::string& bundleName, std::vector<std::string> directDependencies = {});

    const std::vector<std::string>& GetAllAssetBundles() const { return _names; }
    // Empty for an unknown name.
    std::vector<std::string> GetDirectDependencies(const std::string& bundleName) const;
    std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;
    bool HasBundle(const std::string& bundleName) const { return _index.count(bundleName) != 0; }

    nlohmann::json ToJson() const;
    // Throws std::runtime_error on a malformed manifest (a bundle listed twice among them).
    static std::shared_ptr<AssetBundleManifest> FromJson(const nlohmann::json& j);
    // Loader for the "manifest" type.
    static AssetPtr Load(std::span<const std::uint8_t> payload, const nlohmann::json& meta, AssetLoadContext& context);

private:
    std::vector<std::string> _names;
    std::vector<std::vector<std::string>> _deps;  // parallel to _names
    std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace engine
