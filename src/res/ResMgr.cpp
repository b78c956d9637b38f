/*
 * Finds bundle files, opens them with their dependencies and looks up which open bundle holds an
 * asset. A name becomes a path that prefers the writable directory over the packaged one, so a
 * file placed there wins. The loaders that record bundles search their name-keyed maps before
 * opening a file, and the dependency walks recurse through _AllDependencies, which finds nothing
 * until assetBundleManifest is set. The image map only picks from bundles already in assetBundles,
 * while the sound map opens what it lists.
 */
#include "res/ResMgr.h"

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "res/ResTypes.h"

namespace host {

namespace {

constexpr const char* kBundleDir = "AssetBundle";
constexpr const char* kOpenFailed = "读取AssetBundle失败！";
constexpr const char* kImageRoot = "ui.ab";
constexpr const char* kSoundMark = "sound_";


}  // namespace

std::string ResMgr::LowerAscii(std::string s) {
    // Bundle file names are ASCII; bytes of other scripts (UTF-8 sequences) pass unchanged.
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

ResMgr& ResMgr::Inst() {
    // _inst is assigned only after the constructor returns, so nothing the constructor calls may
    // use Inst(), which would start building a second manager.
    if (!_inst) _inst = new ResMgr();
    return *_inst;
}

void ResMgr::DestroyInstance() {
    delete _inst;
    _inst = nullptr;
}

ResMgr::ResMgr() {
    // Templates name the components of this layer; they must be known before any loads.
    RegisterResTypes();
    streamingAssetsPath = engine::Paths::PackageFile(kBundleDir);
    persistentDataPath = engine::Paths::WritableFile(kBundleDir);
}

ResMgr::~ResMgr() {
    // The image and sound maps only list bundles of assetBundles.
    assetBundleCache.UnloadEach(false);
    assetBundles.UnloadEach(false);
    // The shader globals belong to the manager's start-up; they must not outlive the assets.
    TransparentShader.reset();
    ToonyShader.reset();
    DissolveShader.reset();
}

std::string ResMgr::GetFilePath(const std::string& filename) {
    std::string writable = engine::Paths::WritableFile(filename);
    if (engine::Files::Exists(writable)) return writable;
    return engine::Paths::PackageFile(filename);
}

std::string ResMgr::appVer() { return engine::Settings::GetString(engine::Settings::AppVersion); }

std::string ResMgr::GetAssetBundleFilePath(const std::string& filename) {
    const ResMgr& m = Inst();  // the directories are fixed when the singleton is created
    const std::string file = LowerAscii(filename);
    std::string writable = engine::Files::Combine(m.persistentDataPath, file);
    if (engine::Files::Exists(writable)) return writable;
    return engine::Files::Combine(m.streamingAssetsPath, file);
}

std::string ResMgr::GetAssetBundleManifestPath() {
    const ResMgr& m = Inst();
    // The manifest's name contains capitals and is joined as it stands; GetAssetBundleFilePath
    // would lower-case it to "assetbundle", a different file where names are case-sensitive.
    std::string writable = engine::Files::Combine(m.persistentDataPath, engine::AssetBundleManifest::kBundleName);
    if (engine::Files::Exists(writable)) return writable;
    return engine::Files::Combine(m.streamingAssetsPath, engine::AssetBundleManifest::kBundleName);
}

ResMgr::BundlePtr ResMgr::LoadAssetBundleImmediate(const std::string& assetBundleName) {
    // Names come from manifests, templates and scripts: none may steer the path elsewhere.
    if (!engine::Files::SafeRelativePath(assetBundleName)) {
        engine::Log::Errorf("Bundle name \"{}\" refused: not a plain relative file name", assetBundleName);
        return nullptr;
    }
    const std::string path = GetAssetBundleFilePath(assetBundleName);
    BundlePtr bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) engine::Log::Error(std::string(kOpenFailed) + path);
    return bundle;
}

std::vector<std::string> ResMgr::_AllDependencies(const std::string& name) const {
    if (!assetBundleManifest) return {};
    return assetBundleManifest->GetAllDependencies(name);
}

ResMgr::BundlePtr ResMgr::LoadAssetBundle(const std::string& assetBundleName, BundleMap& assetBundleDict) {
    Visited visited;
    return _LoadAssetBundle(assetBundleName, assetBundleDict, visited);
}

ResMgr::BundlePtr ResMgr::_LoadAssetBundle(const std::string& name, BundleMap& dict, Visited& visited) {
    // A bundle already open ends the walk here without looking at its dependencies again.
    if (BundlePtr open = dict.Find(name)) return open;
    // Already tried in this walk and not open: it failed; trying again could loop forever.
    if (!visited.insert(name).second) return nullptr;
    BundlePtr bundle = LoadAssetBundleImmediate(name);
    // Recorded before the dependencies are walked, so when A needs B and B needs A, the inner
    // request for A finds it open and stops.
    if (bundle) dict.Set(name, bundle);
    // The results are ignored: a dependency that fails to open is logged, yet the caller still
    // gets the bundle.
    for (const std::string& dep : _AllDependencies(name)) _LoadAssetBundle(dep, dict, visited);
    return bundle;
}

ResMgr::BundlePtr ResMgr::LoadAssetCacheBundle(const std::string& assetName) {
    // "Sword_A" becomes "sword_a.ab", so the cache key and the manifest lookup both use the
    // lower-case name.
    return _LoadAssetCacheBundle(LowerAscii(assetName) + ".ab");
}

ResMgr::BundlePtr ResMgr::_LoadAssetCacheBundle(const std::string& assetBundleName) {
    Visited visited;
    return _LoadAssetCacheBundle(assetBundleName, visited);
}

ResMgr::BundlePtr ResMgr::_LoadAssetCacheBundle(const std::string& name, Visited& visited) {
    // Both maps are searched before a file is opened, so a bundle that is already in assetBundles
    // is shared instead of being opened again and recorded a second time in the cache.
    if (BundlePtr open = assetBundles.Find(name)) return open;
    if (BundlePtr cached = assetBundleCache.Find(name)) return cached;
    if (!visited.insert(name).second) return nullptr;
    BundlePtr bundle = LoadAssetBundleImmediate(name);
    if (bundle) assetBundleCache.Set(name, bundle);
    for (const std::string& dep : _AllDependencies(name)) _LoadAssetCacheBundle(dep, visited);
    return bundle;
}

ResMgr::BundlePtr ResMgr::LoadAssetBundleNoDependencies(const std::string& assetBundleName) {
    if (BundlePtr open = assetBundles.Find(assetBundleName)) return open;
    BundlePtr bundle = LoadAssetBundleImmediate(assetBundleName);
    if (bundle) assetBundles.Set(assetBundleName, bundle);
    return bundle;
}

ResMgr::BundlePtr ResMgr::GetAssetBundle(const std::string& assetBundleName) const {
    return assetBundles.Find(assetBundleName);
}

void ResMgr::InitImageAssetBundles() {
    for (const std::string& dep : _AllDependencies(kImageRoot)) {
        // A dependency that is not open yet is left out, so this belongs after the walk that opens
        // "ui.ab".
        if (BundlePtr open = assetBundles.Find(dep)) imageAssetBundles.Set(dep, open);
    }
}

void ResMgr::InitSoundAssetBundles() {
    if (!assetBundleManifest) return;
    // Copied: opening a bundle must not depend on the manifest staying untouched meanwhile.
    const std::vector<std::string> all = assetBundleManifest->GetAllAssetBundles();
    for (const std::string& name : all) {
        if (name.find(kSoundMark) == std::string::npos) continue;
        // A bundle that fails to open is skipped and the rest are still tried.
        if (BundlePtr bundle = LoadAssetBundleNoDependencies(name)) soundAssetBundles.Set(name, bundle);
    }
}

namespace {

// Checks the bundles in the map's order and stops at the first match, so an asset name held by two
// bundles resolves to the earlier one. An unloaded bundle may still be listed, hence the test
// before Contains.
ResMgr::BundlePtr FirstHolding(const BundleMap& map, const std::string& assetName) {
    for (const auto& [name, bundle] : map) {
        if (bundle && !bundle->IsUnloaded() && bundle->Contains(assetName)) return bundle;
    }
    return nullptr;
}

}  // namespace

ResMgr::BundlePtr ResMgr::GetImageAssetBundle(const std::string& assetName) const {
    return FirstHolding(imageAssetBundles, assetName);
}

ResMgr::BundlePtr ResMgr::GetSoundAssetBundle(const std::string& assetName) const {
    return FirstHolding(soundAssetBundles, assetName);
}

}  // namespace host
