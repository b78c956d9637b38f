#pragma once
// BundleMap: open bundles keyed by name, iterated in insertion order.
//
// The catalogue's maps need both a fast lookup by name and a stable order: "first image
// bundle that holds an asset" means first in the order the bundles were listed. Keys are
// taken exactly as given (no case folding). Setting an existing key replaces its bundle in
// place, keeping its position.
//
// Ownership: holds shared references; a bundle stays open while any map or caller holds it
// and has not unloaded it. Threading: main thread only, like the bundles themselves.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class AssetBundle;
}

namespace host {

class BundleMap {
public:
    using BundlePtr = std::shared_ptr<engine::AssetBundle>;
    using Entry = std::pair<std::string, BundlePtr>;

    // The bundle under name, or null.
    BundlePtr Find(const std::string& name) const;
    bool Contains(const std::string& name) const { return _index.count(name) != 0; }
    // Adds at the end, or replaces the bundle of an existing key where it stands.
    void Set(const std::string& name, BundlePtr bundle);
    // Forgets every entry (the caller unloads first if it means to close them).
    void Clear();
    // Unloads every bundle listed (keeping or destroying the assets loaded from it); the
    // entries stay until Clear.
    void UnloadEach(bool unloadAllLoadedObjects) const;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    // Keys in insertion order.
    std::vector<std::string> Names() const;

    // Entries in insertion order.
    std::vector<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _index;  // key -> position in _entries
};

}  // namespace host
