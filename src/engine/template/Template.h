#pragma once
// Template: an object hierarchy stored as JSON in a bundle (asset type "template"), kept as a
// detached prototype that Instantiate copies. The prototype never gets callbacks, so its
// components' fields are exactly what the JSON says, and its active flags can be inspected
// without copying (Root()->IsActiveInHierarchy() and friends).
//
// Asset references resolve inside the template's own bundle or in other open bundles (the
// bundle named in the reference); one that names nothing is logged and leaves its field empty.
// Unknown component types or fields make the load fail (null and a log line from the bundle).
//
// Ownership: shared_ptr like every asset; the prototype hierarchy lives as long as the
// Template (it is destroyed with it, or with the Engine if that goes first). Main thread only.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/asset/Asset.h"
#include "engine/core/ObjectRef.h"
#include "engine/template/HierarchyBuilder.h"

namespace engine {

class GameObject;

class Template final : public Asset {
public:
    static constexpr const char* kAssetType = "template";

    // Takes ownership of a detached prototype root.
    Template(std::string name, GameObject* prototypeRoot);
    ~Template() override;
    const char* TypeName() const override { return "Template"; }

    // The prototype's root; null once the template is destroyed.
    GameObject* Root() const;

    // Builds a template from its JSON. Throws TemplateError naming sourceName and the field.
    static std::shared_ptr<Template> FromJson(const nlohmann::json& object, std::string name,
                                              const std::string& sourceName,
                                              HierarchyBuilder::AssetResolver resolver,
                                              bool tolerateMissingAssets = true);

    // Registers the "template" asset loader and the engine's component types. Idempotent.
    static void RegisterAssetType();

private:
    ObjectRef<GameObject> _root;
};

}  // namespace engine
