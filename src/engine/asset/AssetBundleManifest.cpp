/*
 * Stores a dependency graph between bundles and answers direct and transitive queries on it. Three
 * containers act as one table: _index maps a name to a position, and _names and _deps hold that
 * position's data, so additions go through AddBundle to keep them in step. Load parses a payload
 * and passes it to FromJson, which validates it and builds the table, while ToJson writes the same
 * shape back.
 */
#include "engine/asset/AssetBundleManifest.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/asset/AssetJson.h"
#include "engine/asset/AssetLoadContext.h"

namespace engine {

void AssetBundleManifest::AddBundle(const std::string& bundleName, std::vector<std::string> directDependencies) {
    auto it = _index.find(bundleName);
    if (it != _index.end()) {
        _deps[it->second] = std::move(directDependencies);
        return;
    }
    // The size before the push is the new bundle's position, so this line must stay ahead of the
    // two pushes.
    _index.emplace(bundleName, _names.size());
    _names.push_back(bundleName);
    _deps.push_back(std::move(directDependencies));
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& bundleName) const {
    auto it = _index.find(bundleName);
    return it == _index.end() ? std::vector<std::string>() : _deps[it->second];
}

// Walks the graph with an explicit stack, so long chains do not deepen the call stack. Given the
// order a, b, c, where a needs c and x, and c needs b and a, it reaches c, x and b; sorting
// positions 2 and 1 and appending x gives b, c, x.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& bundleName) const {
    auto root = _index.find(bundleName);
    if (root == _index.end()) return {};
    // Seeding the set with the starting bundle keeps it out of its own result when a cycle leads
    // back to it.
    std::unordered_set<std::string> seen{bundleName};
    std::vector<std::size_t> known;      // manifest positions reached
    std::vector<std::string> unlisted;   // names outside the manifest, in the order reached
    std::vector<std::size_t> stack{root->second};
    while (!stack.empty()) {
        std::size_t at = stack.back();
        stack.pop_back();
        for (const auto& dep : _deps[at]) {
            if (!seen.insert(dep).second) continue;
            auto it = _index.find(dep);
            if (it == _index.end()) {
                unlisted.push_back(dep);
            } else {
                known.push_back(it->second);
                stack.push_back(it->second);
            }
        }
    }
    std::sort(known.begin(), known.end());
    std::vector<std::string> out;
    out.reserve(known.size() + unlisted.size());
    for (std::size_t i : known) out.push_back(_names[i]);
    out.insert(out.end(), unlisted.begin(), unlisted.end());
    return out;
}

nlohmann::json AssetBundleManifest::ToJson() const {
    nlohmann::json bundles = nlohmann::json::array();
    for (std::size_t i = 0; i < _names.size(); ++i) bundles.push_back({{"name", _names[i]}, {"dependencies", _deps[i]}});
    return {{"bundles", bundles}};
}

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::FromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("bundles") || !j.at("bundles").is_array()) {
        throw std::runtime_error("a manifest needs a 'bundles' list");
    }
    auto m = std::make_shared<AssetBundleManifest>();
    for (const auto& b : j.at("bundles")) {
        std::string bundleName = assetjson::String(b, "name");
        if (bundleName.empty()) throw std::runtime_error("a manifest entry has no name");
        // Checked here because AddBundle would silently replace the earlier entry's dependencies.
        if (m->HasBundle(bundleName)) throw std::runtime_error("bundle '" + bundleName + "' is listed twice");
        std::vector<std::string> deps;
        if (b.contains("dependencies")) {
            const auto& list = b.at("dependencies");
            if (!list.is_array()) throw std::runtime_error("dependencies of '" + bundleName + "' must be a list");
            for (const auto& d : list) {
                if (!d.is_string()) throw std::runtime_error("dependencies of '" + bundleName + "' must be names");
                deps.push_back(d.get<std::string>());
            }
        }
        m->AddBundle(bundleName, std::move(deps));
    }
    return m;
}

// Errors leave as exceptions, which AssetBundle::LoadEntry catches and logs as a failed asset.
AssetPtr AssetBundleManifest::Load(std::span<const std::uint8_t> payload, const nlohmann::json&,
                                   AssetLoadContext& context) {
    auto m = FromJson(assetjson::ParseObject(payload.data(), payload.size()));
    m->name = context.AssetName();
    return m;
}

}  // namespace engine
