#pragma once
// BundleCompiler: the bundle half of a build. Turns each source bundle into bundle bytes
// (BundleWriter), checks templates and scenes against the type registry, checks every asset
// reference against the source tree, and works out each bundle's dependencies (bundle.json's
// list, then the bundles its assets refer to, in order of first reference).
//
// All methods throw BuildError naming the file at fault. Needs a running Engine for the
// template checks. Main thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Progress.h"
#include "SourceTree.h"

namespace gamepack {

struct CompiledBundle {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> dependencies;
    std::size_t assetCount = 0;
};

class BundleCompiler {
public:
    explicit BundleCompiler(const SourceTree& tree);

    // Reports each bundle done (count and bytes so far) to `progress` when given.
    std::vector<CompiledBundle> CompileAll(const ProgressFn& progress = {});
    // A built-in scene: its shape, types, fields and references.
    void CheckScene(const SourceScene& scene);
    // The scenes checked so far (built-in ones and those in bundles) that carry a component of
    // this type anywhere in their hierarchy, by their display path.
    std::vector<std::string> ScenesCarrying(const std::string& typeName) const;
    // Opens the compiled bundles together and loads every asset that a type loader decodes
    // (textures, sprites, audio, materials, ...), so a broken file fails the build, not the game.
    void VerifyLoads(const std::vector<CompiledBundle>& bundles);

private:
    CompiledBundle Compile(const SourceBundle& bundle);
    // Checks a reference from `from` (a bundle, or "" for a built-in scene) and records a
    // dependency when it crosses bundles. Throws the FieldError family.
    void CheckReference(const std::string& from, const std::string& bundle, const std::string& asset,
                        std::vector<std::string>* deps);
    // Finds {"asset", "bundle"} objects anywhere in a JSON asset.
    void ScanReferences(const nlohmann::json& j, const SourceAsset& a, const std::string& from,
                        std::vector<std::string>& deps);
    void CheckTemplate(const nlohmann::json& j, const SourceAsset& a, const std::string& from,
                       std::vector<std::string>& deps);

    const SourceTree& _tree;
    std::map<std::string, std::set<std::string>> _sceneComponents;  // scene display path -> component types
    std::map<std::string, std::map<std::string, std::set<std::string>>> _index;  // bundle -> asset -> types
};

}  // namespace gamepack
