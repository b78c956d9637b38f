/*
 * Turns asset references into loaded assets. ResolveReference decodes the JSON form, Resolve
 * chooses between this bundle and another, and Load asks the bundle itself. Look-ups in other
 * bundles go through one resolver shared by all contexts, so SetResolver also affects contexts
 * that already exist.
 */
#include "engine/asset/AssetLoadContext.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/asset/AssetBundle.h"

namespace engine {
namespace {

AssetLoadContext::Resolver& CustomResolver() {
    static auto* r = new AssetLoadContext::Resolver();
    return *r;
}

AssetPtr DefaultResolve(const std::string& bundleName, const std::string& assetName, const std::string& typeName) {
    auto bundle = AssetBundle::FindLoaded(bundleName);
    return bundle ? bundle->LoadAsset(assetName, typeName) : nullptr;
}

}  // namespace

const std::string& AssetLoadContext::BundleName() const {
    return _bundle.name;
}

AssetPtr AssetLoadContext::Load(const std::string& assetName, const std::string& typeName) const {
    return _bundle.LoadAsset(assetName, typeName);
}

AssetPtr AssetLoadContext::Resolve(const std::string& bundleName, const std::string& assetName,
                                   const std::string& typeName) const {
    // An empty name or the bundle's own name skips the resolver, so a custom one cannot redirect
    // look-ups within the bundle.
    if (bundleName.empty() || bundleName == _bundle.name) return Load(assetName, typeName);
    const Resolver& custom = CustomResolver();
    return custom ? custom(bundleName, assetName, typeName) : DefaultResolve(bundleName, assetName, typeName);
}

AssetPtr AssetLoadContext::ResolveReference(const nlohmann::json& ref, const std::string& typeName) const {
    // Null has to be answered first, or the object check below would throw for it.
    if (ref.is_null()) return nullptr;
    if (ref.is_string()) return Load(ref.get<std::string>(), typeName);
    if (!ref.is_object() || !ref.contains("asset") || !ref.at("asset").is_string()) {
        throw std::runtime_error("malformed asset reference " + ref.dump());
    }
    std::string bundleName;
    // Without "bundle" the name stays empty, so {"asset": "icon"} resolves like the plain string
    // "icon"; a "bundle" that is not a string makes get throw.
    if (ref.contains("bundle")) bundleName = ref.at("bundle").get<std::string>();
    return Resolve(bundleName, ref.at("asset").get<std::string>(), typeName);
}

void AssetLoadContext::ThrowMissing(const nlohmann::json& ref, const std::string& typeName) const {
    throw std::runtime_error("no " + (typeName.empty() ? std::string("asset") : typeName) + " found for reference " +
                             ref.dump());
}

void AssetLoadContext::SetResolver(Resolver resolver) {
    CustomResolver() = std::move(resolver);
}

}  // namespace engine
