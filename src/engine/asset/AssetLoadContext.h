#pragma once
// AssetLoadContext: what a loader may ask of its surroundings while it builds one asset.
//
// References between assets are resolved here: by name inside the bundle being read, or in
// another open bundle. Cross-bundle look-ups go through a settable resolver so the resource
// layer can decide which bundle a name means; the default looks the bundle up among the open
// bundles (AssetBundle::GetAllLoaded) by its name. A reference in JSON is either a plain name
// ("icon": same bundle) or an object {"asset": "icon", "bundle": "image_common.ab"}.
//
// Lifetime: a context lives for one loader call. Threading: main thread only.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class AssetBundle;

class AssetLoadContext {
public:
    // (bundle name, asset name, type name or "") -> asset or null.
    using Resolver = std::function<AssetPtr(const std::string& bundleName, const std::string& assetName,
                                            const std::string& typeName)>;

    AssetLoadContext(AssetBundle& bundle, const std::string& assetName, const std::string& typeName)
        : _bundle(bundle), _assetName(assetName), _typeName(typeName) {}

    AssetBundle& Bundle() const { return _bundle; }
    const std::string& BundleName() const;
    // The entry being loaded.
    const std::string& AssetName() const { return _assetName; }
    const std::string& AssetType() const { return _typeName; }

    // An asset of this bundle; typeName "" accepts any type. Null when there is none.
    AssetPtr Load(const std::string& assetName, const std::string& typeName = {}) const;
    // An asset of the bundle named bundleName ("" or this bundle's name: this bundle).
    AssetPtr Resolve(const std::string& bundleName, const std::string& assetName,
                     const std::string& typeName = {}) const;
    // A JSON reference (see above). Null JSON gives null; a malformed one throws.
    AssetPtr ResolveReference(const nlohmann::json& ref, const std::string& typeName = {}) const;

    // Like ResolveReference, but throws naming the reference when it finds nothing or an
    // asset of another class.
    template <class T>
    std::shared_ptr<T> Require(const nlohmann::json& ref, const std::string& typeName) const {
        auto found = std::dynamic_pointer_cast<T>(ResolveReference(ref, typeName));
        if (!found) ThrowMissing(ref, typeName);
        return found;
    }

    // Replaces the cross-bundle resolver; an empty function restores the default.
    static void SetResolver(Resolver resolver);

private:
    [[noreturn]] void ThrowMissing(const nlohmann::json& ref, const std::string& typeName) const;

    AssetBundle& _bundle;
    const std::string& _assetName;
    const std::string& _typeName;
};

}  // namespace engine
