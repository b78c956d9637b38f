#pragma once
// HierarchyBuilder: turns one object of the template JSON shape into a detached prototype
// hierarchy (GameObject::CreateDetached), in two passes: first every object, transform and
// component, then the components' fields, so references may point anywhere in the hierarchy.
//
//   { "name": "Panel", "active": true, "layer": "UI",
//     "transform": { "position": [0,0,0], "rotation": [0,0,0,1], "scale": [1,1,1] },
//     "components": [ { "type": "Button", "enabled": true, "interactable": false } ],
//     "children": [ { "name": "Child" } ] }
//
// "rectTransform" replaces "transform" on UI objects (anchorMin, anchorMax, pivot,
// anchoredPosition, sizeDelta, and rotation/scale as for "transform"). "layer" is a layer name
// or number. Members left out keep their defaults (active, layer 0, identity transform).
// Unknown members, component types and fields are errors (TemplateError naming the file, the
// object path and the field); nothing is left behind on failure.
//
// Needs a running Engine (prototypes belong to it). Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"

namespace engine {

class GameObject;

class HierarchyBuilder {
public:
    // (bundle or "" for the bundle being read, asset name) -> asset. Throws MissingAssetError
    // when nothing of that name can be found, FieldError for other problems; returning null
    // leaves the field empty (the build tool checks references without loading assets).
    using AssetResolver = std::function<AssetPtr(std::string_view bundle, std::string_view name)>;

    // sourceName is the file named in error messages ("ui.ab/Panel.prefab.json"). With
    // tolerateMissingAssets a MissingAssetError is logged as an error and the field left empty
    // instead of failing the whole build.
    HierarchyBuilder(std::string sourceName, AssetResolver resolver, bool tolerateMissingAssets = false);

    // The root of a new detached hierarchy. Throws TemplateError.
    GameObject* Build(const nlohmann::json& object);
    // Several roots (a scene's "objects"): references are relative to their own root, or
    // "/Root/Child" from a root of the set by name. `what` names the array in messages.
    std::vector<GameObject*> BuildMany(const nlohmann::json& objects, std::string_view what);

    // Resolves a reference path below root ("" is root itself, "A/B" a descendant); null when
    // there is no such object.
    static GameObject* FindByPath(GameObject* root, std::string_view path);

private:
    std::string _source;
    AssetResolver _resolver;
    bool _tolerateMissing;
};

}  // namespace engine
