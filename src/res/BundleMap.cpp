/*
 * Bundles sit in a vector for their order, with an index from name to position for lookup; entries
 * are only appended or cleared together, so stored positions stay valid.
 */
#include "res/BundleMap.h"

#include "engine/asset/AssetBundle.h"

namespace host {

BundleMap::BundlePtr BundleMap::Find(const std::string& name) const {
    auto it = _index.find(name);
    return it == _index.end() ? nullptr : _entries[it->second].second;
}

void BundleMap::Set(const std::string& name, BundlePtr bundle) {
    auto it = _index.find(name);
    if (it != _index.end()) {
        _entries[it->second].second = std::move(bundle);
        return;
    }
    // The size before the append is the new entry's position (2 when two exist), so this must
    // precede emplace_back.
    _index.emplace(name, _entries.size());
    _entries.emplace_back(name, std::move(bundle));
}

void BundleMap::Clear() {
    _entries.clear();
    _index.clear();
}

void BundleMap::UnloadEach(bool unloadAllLoadedObjects) const {
    for (const auto& e : _entries)
        if (e.second) e.second->Unload(unloadAllLoadedObjects);
}

std::vector<std::string> BundleMap::Names() const {
    std::vector<std::string> names;
    names.reserve(_entries.size());
    for (const auto& e : _entries) names.push_back(e.first);
    return names;
}

}  // namespace host
