#pragma once
// SceneLoader: the scene source that builds scenes from scene JSON for the SceneManager.
//
//   { "name": "Boot", "objects": [ <root objects in the template shape> ] }
//
// A scene named N is looked for, in this order, as the "scene" asset N of an open bundle
// (newest bundle first is not promised: bundles are asked in AssetBundle::GetAllLoaded order)
// and as the built-in file <package dir>/scenes/N.scene.json. Bundle scenes come first so a
// scene bundle delivered by an update can replace a scene. Names that are not plain file names
// are refused. References inside a root are relative to that root, "/Root/Child" reaches
// another root of the scene; asset references resolve in open bundles ("" = the scene's own
// bundle) and, when missing, are logged and left empty. A scene file with an unknown type or
// field is logged (file, object, field) and the load does not happen.
//
// Threading: main thread only.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AssetBundle;

class SceneLoader {
public:
    // The folder of built-in scenes inside the package directory, and their file suffix.
    static constexpr const char* kSceneFolder = "scenes";
    static constexpr const char* kSceneSuffix = ".scene.json";

    // Registers the source (and the template asset type) with the SceneManager; returns its
    // id for SceneManager::UnregisterSceneSource. Idempotent: a second call returns the first id.
    static int Install();
    static void Uninstall();

    // Builds the scene's root objects into the scene being filled (GameObject::Create's
    // scene), without running callbacks; throws TemplateError naming sourceName. bundle is
    // the one "" asset references mean (null for built-in scenes).
    static void BuildObjects(const nlohmann::json& scene, const std::string& sourceName, AssetBundle* bundle);

    // Checks the outer shape ({"name", "objects"}); throws TemplateError.
    static void CheckShape(const nlohmann::json& scene, const std::string& sourceName);

    // <package dir>/scenes/<name>.scene.json, or "" when name is not a plain file name.
    static std::string BuiltInScenePath(std::string_view name);
};

}  // namespace engine
