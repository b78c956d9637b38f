/*
 * Maps type names to loader functions in one process-wide map. The methods reach it through
 * Loaders, whose first call enters the built-in types, so there is no set-up step to call. A
 * registration therefore lands on top of the built-ins however early it is made, and can replace
 * or remove one of them.
 */
#include "engine/asset/AssetTypes.h"

#include <algorithm>
#include <map>

#include "engine/asset/AnimationClip.h"
#include "engine/asset/AnimationCurveAsset.h"
#include "engine/asset/AnimatorController.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/AudioClip.h"
#include "engine/asset/Font.h"
#include "engine/asset/Material.h"
#include "engine/asset/SceneAsset.h"
#include "engine/asset/Shader.h"
#include "engine/asset/ShaderVariantCollection.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/TextAsset.h"
#include "engine/asset/Texture2D.h"

namespace engine {
namespace {

using LoaderMap = std::map<std::string, AssetTypes::Loader>;

// Built-ins are filled in on first use rather than by static registration objects, which a
// static library would drop when nothing references their translation unit.
LoaderMap& Loaders() {
    // The map is allocated once and never freed, so it stays usable while other static objects are
    // destroyed at exit.
    static LoaderMap* map = [] {
        auto* m = new LoaderMap();
        (*m)[TextAsset::kAssetType] = &TextAsset::Load;
        (*m)[Texture2D::kAssetType] = &Texture2D::Load;
        (*m)[Sprite::kAssetType] = &Sprite::Load;
        (*m)[AudioClip::kAssetType] = &AudioClip::Load;
        (*m)[Shader::kAssetType] = &Shader::Load;
        (*m)[ShaderVariantCollection::kAssetType] = &ShaderVariantCollection::Load;
        (*m)[Material::kAssetType] = &Material::Load;
        (*m)[Font::kAssetType] = &Font::Load;
        (*m)[AnimationClip::kAssetType] = &AnimationClip::Load;
        (*m)[AnimatorController::kAssetType] = &AnimatorController::Load;
        (*m)[AnimationCurveAsset::kAssetType] = &AnimationCurveAsset::Load;
        (*m)[SceneAsset::kAssetType] = &SceneAsset::Load;
        (*m)[AssetBundleManifest::kAssetType] = &AssetBundleManifest::Load;
        return m;
    }();
    return *map;
}

}  // namespace

void AssetTypes::Register(const std::string& typeName, Loader loader) {
    // An empty std::function tests false and would throw if called, so it is erased rather than
    // stored; erasing an unknown name has no effect.
    if (loader) {
        Loaders()[typeName] = std::move(loader);
    } else {
        Loaders().erase(typeName);
    }
}

const AssetTypes::Loader* AssetTypes::Find(const std::string& typeName) {
    const auto& m = Loaders();
    auto it = m.find(typeName);
    // The pointer refers into the map itself. Adding other types leaves it valid, but removing
    // this type leaves it dangling.
    return it == m.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetTypes::RegisteredTypes() {
    std::vector<std::string> out;
    for (const auto& [k, v] : Loaders()) out.push_back(k);
    return out;
}

}  // namespace engine
