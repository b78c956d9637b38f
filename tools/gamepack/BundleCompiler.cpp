/*
 * Turns a source tree of assets into bundle bytes and stops with a BuildError at the first
 * problem. The constructor indexes asset names and types, and compiling a bundle uses that index
 * to check references and to collect the bundles it depends on. Templates and scenes are really
 * built and then destroyed, which also records the component types of each scene; queries about
 * scenes therefore need the compiling or checking to come first. A separate last step opens the
 * finished bundles together and loads the assets not already checked.
 */
#include "BundleCompiler.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BuildError.h"
#include "engine/asset/AssetBundle.h"
#include "engine/asset/BundleWriter.h"
#include "engine/asset/Font.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/template/FieldInfo.h"
#include "engine/template/HierarchyBuilder.h"
#include "engine/template/SceneLoader.h"
#include "engine/template/TemplateError.h"

namespace gamepack {

using engine::Files;
using nlohmann::json;

namespace {

// Throws with the file's display name and the system's reason when the file cannot be read.
std::vector<std::uint8_t> ReadBytes(const SourceAsset& a) {
    auto bytes = Files::ReadAllBytes(a.path);
    if (!bytes) throw BuildError(fmt::format("{}: cannot read: {}", a.display, Files::LastError()));
    return std::move(*bytes);
}

// Parses with exceptions turned off, so bad input comes back as a discarded value and is reported
// with the file's name.
json ParseJson(const std::vector<std::uint8_t>& bytes, const std::string& display) {
    json j = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded()) throw BuildError(fmt::format("{}: not valid JSON", display));
    return j;
}

// Keeps the order in which names were first added, so the dependency list does not get sorted.
void AddUnique(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

// One name can carry several types, such as a sprite and the texture beside it, hence the set. A
// bundle without assets gets no entry here.
BundleCompiler::BundleCompiler(const SourceTree& tree) : _tree(tree) {
    for (const SourceBundle& b : tree.bundles)
        for (const SourceAsset& a : b.assets) _index[b.name][a.name].insert(a.type);
}

// An empty bundle name means the bundle the reference stands in. The asset is looked up by name
// whatever its type. It throws an engine error rather than a BuildError, because it also serves as
// the resolver of the hierarchy builder; the callers turn that into a BuildError.
void BundleCompiler::CheckReference(const std::string& from, const std::string& bundle, const std::string& asset,
                                    std::vector<std::string>* deps) {
    const std::string& target = bundle.empty() ? from : bundle;
    // Both names are empty when a built-in scene refers to an asset without naming a bundle.
    if (target.empty()) throw engine::MissingAssetError(fmt::format("asset '{}' needs a \"bundle\" here", asset));
    auto b = _index.find(target);
    // The tree is asked as well, because a bundle with an empty folder is not in the index. It
    // then gets the message about the missing asset, not the one about a missing bundle.
    if (b == _index.end()) {
        if (!_tree.FindBundle(target))
            throw engine::MissingAssetError(fmt::format("no bundle '{}' in bundles/ (for asset '{}')", target, asset));
    }
    if (b == _index.end() || !b->second.count(asset))
        throw engine::MissingAssetError(fmt::format("no asset '{}' in bundle '{}'", asset, target));
    // A bundle does not depend on itself. Callers that need no list may pass null.
    if (deps && target != from) AddUnique(*deps, target);
}

// Walks the JSON recursively and treats any object with a string "asset" as a reference, with an
// optional "bundle" beside it.
void BundleCompiler::ScanReferences(const json& j, const SourceAsset& a, const std::string& from,
                                    std::vector<std::string>& deps) {
    if (j.is_array()) {
        for (const json& e : j) ScanReferences(e, a, from, deps);
        return;
    }
    if (!j.is_object()) return;
    auto asset = j.find("asset");
    if (asset != j.end() && asset->is_string()) {
        auto bundle = j.find("bundle");
        std::string bundleName = bundle != j.end() && bundle->is_string() ? bundle->get<std::string>() : std::string();
        try {
            CheckReference(from, bundleName, asset->get<std::string>(), &deps);
        } catch (const engine::FieldError& e) {
            throw BuildError(fmt::format("{}: {}", a.display, e.what()));
        }
    }
    // Goes on into the values even after a reference was found, since these may hold further ones.
    for (const auto& [key, value] : j.items()) ScanReferences(value, a, from, deps);
}

// Builds the objects as the game would, but with a resolver that checks each reference and returns
// no asset. Bundles referred to are added to deps on the way.
void BundleCompiler::CheckTemplate(const json& j, const SourceAsset& a, const std::string& from,
                                   std::vector<std::string>& deps) {
    auto resolve = [&](std::string_view bundle, std::string_view asset) -> engine::AssetPtr {
        CheckReference(from, std::string(bundle), std::string(asset), &deps);
        return nullptr;  // checked only; nothing is loaded at build time
    };
    engine::HierarchyBuilder builder(a.display, resolve, /*tolerateMissingAssets=*/false);
    try {
        if (a.type == "scene") {
            engine::SceneLoader::CheckShape(j, a.display);
            // Creates the entry even for a scene without objects.
            std::set<std::string>& types = _sceneComponents[a.display];
            if (auto objects = j.find("objects"); objects != j.end())
                for (engine::GameObject* root : builder.BuildMany(*objects, "objects")) {
                    // The argument includes inactive objects, whose components count too.
                    for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true))
                        types.insert(c->TypeName());
                    // The objects exist for the check alone, so they go once their types are
                    // recorded.
                    engine::Destroy(root);
                }
        } else {
            engine::Destroy(builder.Build(j));
        }
    } catch (const engine::TemplateError& e) {
        throw BuildError(e.what());
    }
}

CompiledBundle BundleCompiler::Compile(const SourceBundle& bundle) {
    CompiledBundle out;
    out.name = bundle.name;
    for (const std::string& d : bundle.declaredDependencies) {
        // A bundle that lists itself is tolerated and the entry dropped.
        if (d == bundle.name) continue;
        if (!_tree.FindBundle(d))
            throw BuildError(fmt::format("bundles/{}/bundle.json: dependency '{}' has no folder bundles/{}/", bundle.name, d, d));
        AddUnique(out.dependencies, d);
    }
    engine::BundleWriter writer(bundle.name);
    for (const SourceAsset& a : bundle.assets) {
        std::vector<std::uint8_t> bytes = ReadBytes(a);
        if (a.type == "template" || a.type == "scene") {
            // The check leaves the bytes alone, so templates and scenes are packed as they were
            // read.
            CheckTemplate(ParseJson(bytes, a.display), a, bundle.name, out.dependencies);
        } else if (a.type == "sprite") {
            json j = ParseJson(bytes, a.display);
            if (!j.is_object()) throw BuildError(a.display + ": a sprite is a JSON object");
            // A sprite without a texture takes the one of its own name: sprite "hero" gets
            // "texture": "hero", provided the bundle has a texture "hero".
            if (!j.contains("texture")) {
                auto types = _index[bundle.name].find(a.name);
                if (types == _index[bundle.name].end() || !types->second.count("texture"))
                    throw BuildError(fmt::format("{}: no image {}.png or {}.jpg beside it (or a \"texture\")", a.display,
                                                 a.name, a.name));
                j["texture"] = a.name;
            }
            ScanReferences(j, a, bundle.name, out.dependencies);
            // Written out again so that the texture filled in above reaches the bundle.
            std::string text = j.dump();
            bytes.assign(text.begin(), text.end());
        } else if (a.type == "font" && engine::Font::IsFontFile(bytes)) {
            // A font file goes in as it is; loading the built bundle checks that FreeType reads it.
        } else if (a.type != "text" && a.type != "texture" && a.type != "audio") {
            // What remains is JSON, including a font that is not a font file.
            ScanReferences(ParseJson(bytes, a.display), a, bundle.name, out.dependencies);
        }
        if (!writer.AddAsset(a.name, a.type, std::move(bytes)))
            throw BuildError(fmt::format("{}: cannot add asset '{}' of type {}", a.display, a.name, a.type));
    }
    // Added after the loop, because checking the assets is what completes the list.
    for (const std::string& d : out.dependencies) writer.AddDependency(d);
    std::string error;
    out.bytes = writer.ToBytes(error);
    if (out.bytes.empty()) throw BuildError(fmt::format("bundles/{}: cannot write the bundle: {}", bundle.name, error));
    out.assetCount = writer.AssetCount();
    return out;
}

// The results keep the order of the tree's bundles. Progress is reported after each bundle, with
// the bytes summed so far.
std::vector<CompiledBundle> BundleCompiler::CompileAll(const ProgressFn& progress) {
    std::vector<CompiledBundle> out;
    Progress p{0, _tree.bundles.size(), 0};
    for (const SourceBundle& b : _tree.bundles) {
        out.push_back(Compile(b));
        ++p.done;
        p.bytes += static_cast<long long>(out.back().bytes.size());
        if (progress) progress(p);
    }
    return out;
}

// Knows just the scenes that have been through CheckTemplate, and compares the exact type name.
std::vector<std::string> BundleCompiler::ScenesCarrying(const std::string& typeName) const {
    std::vector<std::string> out;
    for (const auto& [scene, types] : _sceneComponents)
        if (types.count(typeName)) out.push_back(scene);
    return out;
}

void BundleCompiler::CheckScene(const SourceScene& scene) {
    auto bytes = Files::ReadAllBytes(scene.path);
    if (!bytes) throw BuildError(fmt::format("{}: cannot read: {}", scene.display, Files::LastError()));
    // Wrapped as an asset of type "scene" to share the bundle check. With an empty bundle name,
    // each asset reference must name its bundle.
    SourceAsset a{scene.name, "scene", scene.path, scene.display};
    std::vector<std::string> unused;  // built-in scenes belong to no bundle
    CheckTemplate(ParseJson(*bytes, scene.display), a, "", unused);
}

// The bundles must come from this tree, since their sources are looked up in it by name. The
// loader gives its reasons through the log, so error messages are collected to explain a failure.
void BundleCompiler::VerifyLoads(const std::vector<CompiledBundle>& bundles) {
    std::vector<std::string> problems;
    int sub = engine::Log::Subscribe([&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) problems.push_back(message);
    });
    // Unsubscribes on a throw as well; the handler refers to the local list of problems and must
    // not outlive it.
    struct Unsubscribe {
        int id;
        ~Unsubscribe() { engine::Log::Unsubscribe(id); }
    } unsubscribe{sub};
    std::vector<std::shared_ptr<engine::AssetBundle>> open;
    // Declared after the list, so it unloads the bundles before the list goes, while the log
    // handler is still in place.
    struct Closer {
        std::vector<std::shared_ptr<engine::AssetBundle>>& list;
        ~Closer() {
            for (auto& b : list)
                if (b) b->Unload(true);
        }
    } closer{open};
    // Opens the bundles before loading any asset, because an asset can refer to another bundle.
    // The order makes open[i] belong to bundles[i].
    for (const CompiledBundle& c : bundles) {
        auto b = engine::AssetBundle::LoadFromMemory(c.bytes, c.name);
        if (!b) {
            std::string why = problems.empty() ? "it does not open" : problems.back();
            throw BuildError(fmt::format("bundles/{}: the built bundle cannot be opened: {}", c.name, why));
        }
        open.push_back(std::move(b));
    }
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        const SourceBundle* src = _tree.FindBundle(bundles[i].name);
        for (const SourceAsset& a : src->assets) {
            if (a.type == "template" || a.type == "scene" || a.type == "text") continue;  // checked above
            // Keeps a message about an earlier asset from being given as the reason for this one.
            problems.clear();
            if (!open[i]->LoadAsset(a.name, a.type)) {
                std::string why = problems.empty() ? "it does not decode" : problems.back();
                throw BuildError(fmt::format("{}: cannot be loaded as {}: {}", a.display, a.type, why));
            }
        }
    }
}

}  // namespace gamepack
