/*
 * Fills a scene from JSON when the SceneManager asks for it by name. LoadScene picks the text,
 * from an open bundle or else a built-in file, and BuildFromText parses it and hands it to
 * BuildObjects, which builds detached prototypes, copies them into the scene and destroys them.
 * Errors travel as exceptions up to BuildFromText, which logs them and returns false. The source
 * takes part only between Install and Uninstall.
 */
#include "engine/template/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/SceneAsset.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/template/HierarchyBuilder.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateError.h"
#include "engine/template/TypeRegistry.h"

namespace engine {
namespace {

// 0 means that no source is registered; Install and Uninstall both rely on it to make repeated
// calls harmless.
int g_sourceId = 0;

bool BuildFromText(std::string_view text, const std::string& source, AssetBundle* bundle) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which is reported
    // below with the source's name.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    try {
        if (j.is_discarded()) throw TemplateError(source + ": not valid JSON");
        SceneLoader::BuildObjects(j, source, bundle);
        return true;
    } catch (const std::exception& e) {
        Log::Errorf("Scene not loaded: {}", e.what());
        return false;
    }
}

bool LoadScene(const std::string& name, Scene&) {
    for (const auto& bundle : AssetBundle::GetAllLoaded()) {
        if (bundle->IsUnloaded() || !bundle->Contains(name)) continue;
        auto scene = bundle->LoadAsset<SceneAsset>(name);
        // The name may belong to an asset of another type, so the search goes on to the next
        // bundle.
        if (!scene) continue;
        // The first bundle that yields the scene decides the outcome: if its JSON fails to build,
        // neither later bundles nor the built-in file are tried.
        return BuildFromText(scene->Json(), bundle->name + "/" + name + SceneLoader::kSceneSuffix, bundle.get());
    }
    std::string path = SceneLoader::BuiltInScenePath(name);
    // A name found nowhere returns false without a log line, unlike a file that exists but cannot
    // be read.
    if (path.empty() || !Files::Exists(path)) return false;
    auto text = Files::ReadAllText(path);
    if (!text) {
        Log::Errorf("Scene not loaded: cannot read {}: {}", path, Files::LastError());
        return false;
    }
    return BuildFromText(*text, path, nullptr);
}

}  // namespace

int SceneLoader::Install() {
    if (g_sourceId) return g_sourceId;
    Template::RegisterAssetType();
    g_sourceId = SceneManager::RegisterSceneSource(&LoadScene);
    return g_sourceId;
}

void SceneLoader::Uninstall() {
    if (!g_sourceId) return;
    SceneManager::UnregisterSceneSource(g_sourceId);
    g_sourceId = 0;
}

std::string SceneLoader::BuiltInScenePath(std::string_view name) {
    std::string file = std::string(name) + kSceneSuffix;
    // The slash test is needed besides SafeRelativePath, since "menus/Main" is a relative path but
    // not a plain file name.
    if (name.empty() || name.find('/') != std::string_view::npos || !Files::SafeRelativePath(file)) return {};
    return Paths::PackageFile(std::string(kSceneFolder) + "/" + file);
}

void SceneLoader::CheckShape(const nlohmann::json& scene, const std::string& sourceName) {
    if (!scene.is_object()) throw TemplateError(sourceName + ": a scene file is a JSON object {\"name\", \"objects\"}");
    for (auto it = scene.begin(); it != scene.end(); ++it)
        if (it.key() != "name" && it.key() != "objects")
            throw TemplateError(fmt::format("{}: unknown member '{}'", sourceName, it.key()));
    if (auto it = scene.find("name"); it != scene.end() && !it->is_string())
        throw TemplateError(sourceName + ": 'name' must be a string");
    if (auto it = scene.find("objects"); it != scene.end() && !it->is_array())
        throw TemplateError(sourceName + ": 'objects' must be an array");
}

void SceneLoader::BuildObjects(const nlohmann::json& scene, const std::string& sourceName, AssetBundle* bundle) {
    CheckShape(scene, sourceName);
    auto objects = scene.find("objects");
    // A scene without "objects" is valid and simply stays empty.
    if (objects == scene.end()) return;
    auto resolve = [bundle](std::string_view bundleName, std::string_view asset) -> AssetPtr {
        std::shared_ptr<AssetBundle> other;
        AssetBundle* in = bundle;
        // An empty name or the scene's own bundle name uses `bundle` directly. For a built-in
        // scene `bundle` is null, so an empty name finds nothing and ends in the error below.
        if (!bundleName.empty() && (!bundle || bundleName != bundle->name)) {
            // `other` holds the bundle for as long as the raw pointer `in` is used.
            other = AssetBundle::FindLoaded(std::string(bundleName));
            in = other.get();
        }
        AssetPtr a = in ? in->LoadAsset(std::string(asset)) : nullptr;
        if (!a)
            throw MissingAssetError(bundleName.empty() ? fmt::format("no asset '{}' in the scene's bundle", asset)
                                                       : fmt::format("no asset '{}' in open bundle '{}'", asset, bundleName));
        return a;
    };
    HierarchyBuilder builder(sourceName, resolve, /*tolerateMissingAssets=*/true);
    // All roots are built before any is copied, so a throw here leaves the scene without partial
    // content.
    std::vector<GameObject*> prototypes = builder.BuildMany(*objects, "objects");
    // Copies land in the scene being filled; the scene manager initialises them afterwards.
    CloneHierarchies(prototypes, {nullptr, /*keepName=*/true, /*initialize=*/false});
    // The copies no longer need the prototypes: cloning the roots as one set has also remapped the
    // references between them.
    for (GameObject* p : prototypes) Destroy(p);
}

}  // namespace engine
