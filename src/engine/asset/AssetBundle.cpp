/*
 * Opens bundle archives, checks their index and decodes their assets on demand. LoadFromFile
 * gathers bytes from disk or the fetch hook and, like LoadFromMemory, hands them to Open, which
 * reads the index, refuses a name already in use and adds the bundle to a process-wide registry.
 * That registry is what FindLoaded and GetAllLoaded search, and both Unload and the destructor
 * take the bundle out of it. The load methods pick entries by name or type, then go through
 * LoadEntry, which decodes at most once while the cached asset stays alive and remembers failures.
 * Unload empties the entry lists and drops the archive, after which CheckOpen refuses loads.
 */
#include "engine/asset/AssetBundle.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/asset/AssetBundleCreateRequest.h"
#include "engine/asset/AssetBundleRequest.h"
#include "engine/asset/AssetLoadContext.h"
#include "engine/asset/AssetTypes.h"
#include "engine/asset/BundleArchive.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

// One indexed asset together with its load state. LoadEntry moves it between not loaded, loading,
// cached and failed; the other fields are fixed once ReadIndex has filled them.
struct AssetBundle::Entry {
    std::string name;
    std::string type;
    std::string entryName;
    std::uint64_t zipIndex = 0;
    // Null when the index gives no meta; LoadEntry then passes the loader an empty object instead.
    nlohmann::json meta;
    // A strong reference, so a loaded asset stays in memory until Unload or the bundle's end even
    // if nobody else holds it.
    AssetPtr asset;
    // Sticky: once set, later loads of this entry return null without decoding or logging again.
    bool failed = false;
    bool loading = false;
};

namespace {

constexpr int kFormatVersion = 1;
constexpr const char* kIndexEntry = "index.json";
// 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB.
constexpr std::uint64_t kMaxIndexBytes = 64u << 20;

// The weak pointer hands out owners without keeping the bundle alive. The raw pointer is needed
// for removal: inside the destructor the weak pointer has already expired and can no longer
// identify the bundle.
struct OpenBundle {
    AssetBundle* raw;
    std::weak_ptr<AssetBundle> weak;
};

std::vector<OpenBundle>& Registry() {
    static auto* r = new std::vector<OpenBundle>();  // bundles may outlive static destruction
    return *r;
}

// Holds an empty function until SetFetchHook is called, which LoadFromFile tests before using it.
AssetBundle::FetchHook& Fetcher() {
    static auto* f = new AssetBundle::FetchHook();
    return *f;
}

// Harmless when the bundle is not listed, which happens when Open rejects it before registration,
// or when the destructor runs after Unload.
void Unregister(const AssetBundle* bundle) {
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [&](const OpenBundle& o) { return o.raw == bundle; }), r.end());
}

bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}


// Gives "ui.ab" for "data/ui.ab". Only '/' separates, and a source without one is returned whole.
std::string BaseName(const std::string& source) {
    std::size_t cut = source.find_last_of('/');
    return cut == std::string::npos ? source : source.substr(cut + 1);
}

void LogOpenFailure(const std::string& source, const std::string& problem) {
    Log::Errorf("AssetBundle: cannot open '{}': {}", source, problem);
}

// Accepts either the index type or the class name of the decoded asset. An empty name, "Asset" and
// "Object" accept everything, and a null asset can match only by the first test.
bool TypeMatches(const std::string& entryType, const Asset* asset, const std::string& typeName) {
    if (typeName.empty() || typeName == "Asset" || typeName == "Object" || entryType == typeName) return true;
    return asset && typeName == asset->TypeName();
}

}  // namespace

AssetBundle::AssetBundle() = default;

AssetBundle::~AssetBundle() {
    Unregister(this);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& pathOrUrl) {
    std::vector<std::uint8_t> bytes;
    if (StartsWith(pathOrUrl, "http://") || StartsWith(pathOrUrl, "https://")) {
        const FetchHook& fetch = Fetcher();
        if (!fetch) {
            LogOpenFailure(pathOrUrl, "no fetcher is installed for web URLs");
            return nullptr;
        }
        std::string error;
        bool ok = false;
        // An exception from the hook becomes an ordinary failure with its message logged, so
        // callers get null as they do for other open errors.
        try {
            ok = fetch(pathOrUrl, bytes, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!ok) {
            LogOpenFailure(pathOrUrl, error.empty() ? "download failed" : error);
            return nullptr;
        }
        return Open(std::move(bytes), pathOrUrl);
    }
    std::string path = pathOrUrl;
    if (StartsWith(pathOrUrl, "file://")) {
        auto local = Paths::FileUrlToPath(pathOrUrl);
        if (!local) {
            LogOpenFailure(pathOrUrl, "malformed file URL");
            return nullptr;
        }
        path = std::move(*local);
    }
    // A negative length means the file could not be measured; Exists then serves only to choose
    // the clearer message.
    const long long length = Files::FileLength(path);
    if (length < 0) {
        LogOpenFailure(pathOrUrl, Files::Exists(path) ? "cannot read the file" : "no such file");
        return nullptr;
    }
    // Checked before reading, so an oversized file is refused without loading its contents into
    // memory.
    if (length > static_cast<long long>(BundleArchive::kMaxTotalBytes)) {
        LogOpenFailure(pathOrUrl, "file is larger than any bundle can be");
        return nullptr;
    }
    auto read = Files::ReadAllBytes(path);
    if (!read) {
        LogOpenFailure(pathOrUrl, "cannot read the file (" + Files::LastError() + ")");
        return nullptr;
    }
    return Open(std::move(*read), pathOrUrl);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                         const std::string& nameForLog) {
    return Open(std::move(bytes), nameForLog);
}

// The open, including any log line about a failure, happens inside this call; only the publication
// of the result waits for a later frame.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& pathOrUrl) {
    return std::make_shared<AssetBundleCreateRequest>(LoadFromFile(pathOrUrl));
}

std::shared_ptr<AssetBundle> AssetBundle::Open(std::vector<std::uint8_t> bytes, const std::string& source) {
    std::string error;
    auto archive = BundleArchive::Open(std::move(bytes), error);
    if (!archive) {
        LogOpenFailure(source, error);
        return nullptr;
    }
    // Calls new directly because the constructor is private and std::make_shared could not reach
    // it.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->_source = source;
    bundle->_archive = std::move(archive);
    if (!bundle->ReadIndex(error)) {
        bundle->_archive.reset();
        LogOpenFailure(source, error);
        return nullptr;
    }
    // Must come after ReadIndex, which sets the name, and before registration, or the bundle would
    // find itself and be refused.
    if (FindLoaded(bundle->name)) {
        bundle->_archive.reset();
        LogOpenFailure(source, "a bundle named '" + bundle->name + "' is already open");
        return nullptr;
    }
    Registry().push_back({bundle.get(), bundle});
    return bundle;
}

// Fills name, _dependencies, _entries and _byName from the index. On failure they may be left
// partly filled, which is why Open discards the whole bundle when this returns false.
bool AssetBundle::ReadIndex(std::string& error) {
    auto idx = _archive->Locate(kIndexEntry);
    if (!idx) {
        error = "no index.json entry";
        return false;
    }
    // The declared size is tested before Read unpacks the entry.
    if (_archive->EntrySize(*idx) > kMaxIndexBytes) {
        error = "index.json is larger than any index can be";
        return false;
    }
    std::vector<std::uint8_t> text;
    if (!_archive->Read(*idx, text, error)) {
        error = "index.json: " + error;
        return false;
    }
    // The last argument turns off parse exceptions, so bad JSON comes back as a discarded value.
    // The at and get calls further down still throw on missing keys or wrong types, and the catch
    // below turns that into an error text.
    nlohmann::json index = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (index.is_discarded() || !index.is_object()) {
        error = "index.json is not a JSON object";
        return false;
    }
    try {
        // Compared as written: a fraction or a number past the int range is no version.
        const auto& format = index.at("format");
        if (!format.is_number_integer() || format.get<std::int64_t>() != kFormatVersion) {
            error = "unsupported bundle format version " + format.dump();
            return false;
        }
        name = index.value("name", std::string());
        if (name.empty()) name = BaseName(_source);
        if (index.contains("dependencies")) {
            for (const auto& d : index.at("dependencies")) _dependencies.push_back(d.get<std::string>());
        }
        const auto& assets = index.at("assets");
        if (!assets.is_array()) {
            error = "index.json: 'assets' is not a list";
            return false;
        }
        _entries.reserve(assets.size());
        for (const auto& a : assets) {
            Entry e;
            e.name = a.at("name").get<std::string>();
            e.type = a.at("type").get<std::string>();
            e.entryName = a.at("entry").get<std::string>();
            if (e.name.empty() || e.type.empty()) {
                error = "index.json: an asset has an empty name or type";
                return false;
            }
            // Resolved at open time, so an index naming an absent payload fails the whole bundle
            // at once instead of surprising a later load.
            auto zipIndex = _archive->Locate(e.entryName);
            if (!zipIndex) {
                error = "asset '" + e.name + "' points to missing entry '" + e.entryName + "'";
                return false;
            }
            e.zipIndex = *zipIndex;
            if (a.contains("meta")) {
                e.meta = a.at("meta");
                if (!e.meta.is_object() && !e.meta.is_null()) {
                    error = "asset '" + e.name + "': meta is not an object";
                    return false;
                }
            }
            // One name may cover several entries as long as their types differ, for example a
            // texture and a sprite both called "icon". Only an equal name and type is refused.
            auto& sameName = _byName[e.name];
            for (std::size_t other : sameName) {
                if (_entries[other].type == e.type) {
                    error = "asset '" + e.name + "' of type '" + e.type + "' is listed twice";
                    return false;
                }
            }
            // The current size is the index the entry is about to take, so this must run before
            // the push_back below.
            sameName.push_back(_entries.size());
            _entries.push_back(std::move(e));
        }
    } catch (const nlohmann::json::exception& ex) {
        error = std::string("index.json is malformed: ") + ex.what();
        return false;
    }
    return true;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoaded() {
    std::vector<std::shared_ptr<AssetBundle>> out;
    for (const auto& o : Registry()) {
        if (auto b = o.weak.lock()) out.push_back(std::move(b));
    }
    return out;
}

// Skips entries whose weak pointer no longer locks, and compares names exactly, including letter
// case.
std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(const std::string& bundleName) {
    for (const auto& o : Registry()) {
        if (auto b = o.weak.lock(); b && b->name == bundleName) return b;
    }
    return nullptr;
}

// Walks a copy of the list because Unload erases from the registry, which would invalidate an
// iteration over it. The copy also keeps each bundle alive during its own Unload.
void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
    for (auto& b : GetAllLoaded()) b->Unload(unloadAllLoadedObjects);
}

void AssetBundle::SetFetchHook(FetchHook hook) {
    Fetcher() = std::move(hook);
}

bool AssetBundle::Contains(const std::string& assetName) const {
    return _byName.count(assetName) != 0;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& e : _entries) {
        // The pointer difference is the entry's index, and a name is emitted only at its first
        // index. With entries icon, icon, font, _byName maps icon to {0, 1}, so index 1 is skipped
        // and the result is icon, font.
        if (_byName.at(e.name).front() == static_cast<std::size_t>(&e - _entries.data())) names.push_back(e.name);
    }
    return names;
}

// After Unload there are no entries left to visit, so the null _archive is not dereferenced.
std::vector<AssetBundle::EntryInfo> AssetBundle::GetEntries() const {
    std::vector<EntryInfo> out;
    out.reserve(_entries.size());
    for (const auto& e : _entries) out.push_back({e.name, e.type, e.entryName, _archive->EntrySize(e.zipIndex)});
    return out;
}

bool AssetBundle::CheckOpen(const std::string& assetName) const {
    if (_archive) return true;
    Log::Errorf("AssetBundle '{}': cannot load '{}': the bundle was unloaded", name, assetName);
    return false;
}

// Shared by every load method; the caller must have passed CheckOpen, since _archive is used here
// without a test.
AssetPtr AssetBundle::LoadEntry(Entry& entry) {
    // A cached asset that was marked destroyed elsewhere does not count, and is decoded afresh
    // below.
    if (entry.asset && entry.asset->IsAlive()) return entry.asset;
    if (entry.failed) return nullptr;
    // Reached when a loader asks, directly or through other assets, for the entry being decoded.
    // The inner request gets null but the entry is not marked failed, so the outer load can still
    // succeed.
    if (entry.loading) {
        Log::Errorf("AssetBundle '{}': asset '{}' ({}) refers to itself", name, entry.name, entry.type);
        return nullptr;
    }
    auto fail = [&](const std::string& problem) -> AssetPtr {
        entry.failed = true;
        Log::Errorf("AssetBundle '{}': cannot load '{}' ({}): {}", name, entry.name, entry.type, problem);
        return nullptr;
    };
    const AssetTypes::Loader* found = AssetTypes::Find(entry.type);
    if (!found) return fail("no loader for this type");
    const AssetTypes::Loader loader = *found;  // a nested load may register types meanwhile
    std::vector<std::uint8_t> payload;
    std::string error;
    if (!_archive->Read(entry.zipIndex, payload, error)) return fail(error);

    // Nested loads (a sprite's texture) may run inside the loader; _entries never changes size
    // after opening, so `entry` stays valid, and the flag catches reference cycles.
    entry.loading = true;
    AssetPtr asset;
    try {
        AssetLoadContext context(*this, entry.name, entry.type);
        static const nlohmann::json kNoMeta = nlohmann::json::object();
        asset = loader(payload, entry.meta.is_null() ? kNoMeta : entry.meta, context);
    } catch (const std::exception& e) {
        entry.loading = false;
        return fail(e.what());
    }
    entry.loading = false;
    if (!asset) return fail("the loader produced nothing");
    // A name chosen by the loader is kept; the index name only fills a gap.
    if (asset->name.empty()) asset->name = entry.name;
    entry.asset = asset;
    return asset;
}

void AssetBundle::ForEachOfName(const std::string& assetName, const std::function<bool(const AssetPtr&)>& visit) {
    if (!CheckOpen(assetName)) return;
    auto it = _byName.find(assetName);
    if (it == _byName.end()) return;
    for (std::size_t i : it->second) {
        AssetPtr a = LoadEntry(_entries[i]);
        if (a && visit(a)) return;
    }
}

AssetPtr AssetBundle::LoadAsset(const std::string& assetName) {
    return LoadAsset(assetName, std::string());
}

// Tries index types first, then class names. Asking for "Sprite" when the index says "sprite"
// finds nothing in the first pass, so the second decodes each entry of that name and compares its
// TypeName.
AssetPtr AssetBundle::LoadAsset(const std::string& assetName, const std::string& typeName) {
    if (!CheckOpen(assetName)) return nullptr;
    auto it = _byName.find(assetName);
    if (it == _byName.end()) return nullptr;
    // An exact index type decides without decoding anything else.
    for (std::size_t i : it->second) {
        if (typeName.empty() || _entries[i].type == typeName) {
            if (AssetPtr a = LoadEntry(_entries[i])) return a;
        }
    }
    for (std::size_t i : it->second) {
        Entry& e = _entries[i];
        // The first pass already tried these entries.
        if (e.type == typeName) continue;
        AssetPtr a = LoadEntry(e);
        if (a && TypeMatches(e.type, a.get(), typeName)) return a;
    }
    return nullptr;
}

std::vector<AssetPtr> AssetBundle::LoadAllAssets(const std::string& typeName) {
    std::vector<AssetPtr> out;
    if (!CheckOpen("*")) return out;
    // A registered index type lets other entries be skipped undecoded. Any other name may be a
    // class name, which is known only after decoding, so every entry is then loaded and filtered.
    const bool byIndexType = typeName.empty() || AssetTypes::IsRegistered(typeName);
    for (auto& e : _entries) {
        if (byIndexType && !typeName.empty() && e.type != typeName) continue;
        AssetPtr a = LoadEntry(e);
        if (a && TypeMatches(e.type, a.get(), typeName)) out.push_back(std::move(a));
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(const std::string& assetName,
                                                                const std::string& typeName) {
    return std::make_shared<AssetBundleRequest>(LoadAsset(assetName, typeName));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Makes a second Unload do nothing.
    if (!_archive) return;
    for (auto& e : _entries) {
        // Marking must precede the reset, while the bundle still has a pointer to the asset. Other
        // holders keep the object but can see it is no longer alive.
        if (unloadAllLoadedObjects && e.asset) e.asset->MarkDestroyed();
        e.asset.reset();
    }
    _entries.clear();
    _byName.clear();
    _archive.reset();
    Unregister(this);
    MarkDestroyed();
}

}  // namespace engine
