#pragma once
// AssetBundle: an open bundle file, a zip archive whose "index.json" lists named, typed assets.
//
// Opening reads the whole file and checks it: the archive's directory, every entry's declared
// sizes against fixed caps, and the index. Anything damaged opens as null with one log line
// naming the file and the problem; nothing the file declares can make the reader read out of
// bounds or allocate without limit. Assets are decoded on first load and cached, so repeated
// loads return the same object; a payload that fails to decode gives null and one log line.
//
// Ownership: bundles are shared_ptr-owned. Open bundles are listed (GetAllLoaded) while they
// are alive and not unloaded, which is how assets refer across bundles; two open bundles cannot
// share a name. The bundle holds its loaded assets until Unload: Unload(false) lets them live
// on with their other holders, Unload(true) marks them destroyed. Dropping a bundle without
// Unload acts as Unload(false).
//
// Threading: main thread only. Async loads complete in a later frame (Time::frameCount).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/asset/Asset.h"

namespace engine {

class AssetBundleRequest;
class AssetBundleCreateRequest;
class BundleArchive;

class AssetBundle : public Object {
public:
    // (url, bytes out, error out) -> success. Serves "http://" and "https://" paths.
    using FetchHook = std::function<bool(const std::string& url, std::vector<std::uint8_t>& bytes,
                                         std::string& error)>;
    // One index entry, as listed by the bundle (inspection tools, diagnostics).
    struct EntryInfo {
        std::string name;
        std::string type;
        std::string entry;       // payload entry inside the archive
        std::uint64_t size = 0;  // payload bytes
    };

    // The bundle's name from its index (e.g. "ui.ab"); the file name when the index has none.
    std::string name;

    // A plain path, a "file://" URL, or an http(s) URL through the fetch hook. Null (and one
    // log line) when missing, unreadable, damaged, or a bundle of that name is already open.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& pathOrUrl);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                       const std::string& nameForLog);
    // Opens at once; the request reports done in a later frame.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& pathOrUrl);

    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoaded();
    static std::shared_ptr<AssetBundle> FindLoaded(const std::string& bundleName);
    static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);
    static void SetFetchHook(FetchHook hook);

    ~AssetBundle() override;
    std::string GetName() const override { return name; }
    const char* TypeName() const override { return "AssetBundle"; }

    bool Contains(const std::string& assetName) const;
    // Distinct asset names in index order.
    std::vector<std::string> GetAllAssetNames() const;
    std::vector<EntryInfo> GetEntries() const;
    // Bundle names this bundle's assets refer to, as its index lists them.
    const std::vector<std::string>& GetDependencies() const { return _dependencies; }

    // The first asset of that name, any type. Null when missing or undecodable.
    AssetPtr LoadAsset(const std::string& assetName);
    // typeName is an index type ("sprite") or a class name ("Sprite"); "" accepts any.
    AssetPtr LoadAsset(const std::string& assetName, const std::string& typeName);
    // The asset of that name whose class is T; null when it has none.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& assetName) {
        std::shared_ptr<T> found;
        ForEachOfName(assetName, [&](const AssetPtr& a) {
            found = std::dynamic_pointer_cast<T>(a);
            return found != nullptr;
        });
        return found;
    }
    // Every asset (of that type), in index order; undecodable ones are skipped.
    std::vector<AssetPtr> LoadAllAssets(const std::string& typeName = {});
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& assetName,
                                                       const std::string& typeName = {});

    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return _archive == nullptr; }

private:
    struct Entry;
    AssetBundle();
    static std::shared_ptr<AssetBundle> Open(std::vector<std::uint8_t> bytes, const std::string& source);
    bool ReadIndex(std::string& error);
    AssetPtr LoadEntry(Entry& entry);
    // Loads the entries named assetName in index order until visit returns true.
    void ForEachOfName(const std::string& assetName, const std::function<bool(const AssetPtr&)>& visit);
    bool CheckOpen(const std::string& assetName) const;

    std::string _source;  // the path or name used in log lines
    std::unique_ptr<BundleArchive> _archive;
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::vector<std::size_t>> _byName;  // entry indices per name
    std::vector<std::string> _dependencies;
};

}  // namespace engine
