/*
 * Keeps a hierarchy built from JSON as a detached prototype and loads such templates from bundles.
 * The loader registered by RegisterAssetType parses the payload and passes it to FromJson with a
 * resolver that looks assets up through the load context. FromJson lets HierarchyBuilder create
 * the objects and gives the root to a new Template, whose destructor destroys it.
 */
#include "engine/template/Template.h"

#include <nlohmann/json.hpp>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetLoadContext.h"
#include "engine/asset/AssetTypes.h"
#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/TemplateError.h"
#include "engine/template/TypeRegistry.h"

namespace engine {

Template::Template(std::string name, GameObject* prototypeRoot) : Asset(std::move(name)), _root(prototypeRoot) {}

Template::~Template() {
    // The Engine frees every prototype when it goes; the handle tells whether it already did.
    if (GameObject* root = _root.Get()) Destroy(root);
}

GameObject* Template::Root() const { return IsAlive() ? _root.Get() : nullptr; }

std::shared_ptr<Template> Template::FromJson(const nlohmann::json& object, std::string name,
                                             const std::string& sourceName,
                                             HierarchyBuilder::AssetResolver resolver, bool tolerateMissingAssets) {
    // Checked before anything is built, because the prototype's objects belong to the running
    // Engine.
    if (!Engine::Current()) throw TemplateError(sourceName + ": templates need a running engine");
    HierarchyBuilder builder(sourceName, std::move(resolver), tolerateMissingAssets);
    GameObject* root = builder.Build(object);
    return std::make_shared<Template>(std::move(name), root);
}

void Template::RegisterAssetType() {
    static bool done = false;
    if (done) return;
    done = true;
    // Component types in the JSON are looked up by registered name, so the engine's own must be
    // known before the first template loads.
    TypeRegistry::RegisterEngineTypes();
    AssetTypes::Register(kAssetType, [](std::span<const std::uint8_t> payload, const nlohmann::json&,
                                        AssetLoadContext& ctx) -> AssetPtr {
        std::string source = ctx.BundleName() + "/" + ctx.AssetName();
        nlohmann::json j = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
        if (j.is_discarded()) throw TemplateError(source + ": not valid JSON");
        // Capturing ctx by reference is enough: the resolver lives only in FromJson's local
        // builder, which is gone before this loader returns.
        auto resolve = [&ctx](std::string_view bundle, std::string_view asset) -> AssetPtr {
            AssetPtr a = ctx.Resolve(std::string(bundle), std::string(asset));
            if (!a)
                throw MissingAssetError(bundle.empty() ? fmt::format("no asset '{}' in this bundle", asset)
                                                       : fmt::format("no asset '{}' in open bundle '{}'", asset, bundle));
            return a;
        };
        // The final true makes a MissingAssetError from the resolver leave that field empty
        // instead of failing the whole template.
        return FromJson(j, ctx.AssetName(), source, resolve, true);
    });
}

}  // namespace engine
