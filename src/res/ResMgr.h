#pragma once
// ResMgr: the host's one resource manager, a lazily created singleton. This file's core is the
// bundle catalogue: where bundle files live, opening a bundle together with the dependencies
// the bundle manifest lists into a name-keyed map (so no bundle file is opened twice), and
// finding the bundle that holds an asset. It also carries the app and resource versions.
//
// Layout: bundles live in "AssetBundle" under the writable data directory (preferred when the
// file exists there) or under the package data directory (used without an existence test; it
// may be a URL). The manifest bundle is the file "AssetBundle" in either directory.
//
// Rules this catalogue settles:
// - Lower-casing is ASCII only and applies only to the file name that becomes a path. Map
//   keys and manifest lookups use the name exactly as asked, so "UI.ab" opens the file ui.ab
//   but is keyed "UI.ab" and finds no dependencies in the manifest.
// - Every bundle name is checked (Files::SafeRelativePath: no absolute path, "..", backslash,
//   NUL, ':') before it becomes a path. A bad name, typically from a damaged manifest, is
//   logged and treated like a bundle that failed to open.
// - Each dependency walk keeps its own visited set, so a name is tried at most once per walk
//   and cycles end, even through bundles that fail to open. Failures are never recorded, so
//   the next walk tries a failed file again.
// - Without a manifest, walks find no dependencies and the image and sound maps stay empty.
//
// Ownership: the singleton owns every bundle in assetBundles and assetBundleCache (each open
// bundle is in exactly one of them); the image and sound maps list bundles of assetBundles.
// A bundle from LoadAssetBundleImmediate belongs to the caller. DestroyInstance unloads the
// owned bundles, keeping the assets already loaded from them.
// Threading: main thread only, no locking.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "res/BundleMap.h"

namespace engine {
class AssetBundle;
class AssetBundleManifest;
class AudioClip;
class Shader;
class Sprite;
class Template;
}  // namespace engine

namespace host {

class AsyncLoadAsset;
class PoolGameObject;

class ResMgr : public engine::Object {
public:
    using BundlePtr = std::shared_ptr<engine::AssetBundle>;

    // The singleton; created on first use, which also fixes the two bundle directories.
    static ResMgr& Inst();
    // Drops the singleton (shutdown, tests); the next Inst() creates a fresh one.
    static void DestroyInstance();

    // The app's own version, compared with the update server's app version.
    static std::string appVer() { return "1.1.3"; }
    static std::string resVer() { return _resVer; }

    // Writable data directory joined with filename if that file exists, else the package's.
    // The name is used unchanged.
    static std::string GetFilePath(const std::string& filename);
    // The writable bundle directory's file (name lower-cased) if it exists, else the packaged
    // one without an existence test.
    static std::string GetAssetBundleFilePath(const std::string& filename);
    // The manifest bundle: writable "AssetBundle" if it exists, else the packaged one.
    static std::string GetAssetBundleManifestPath();
    // Opens one bundle file and records nothing. Null, with "读取AssetBundle失败！<path>" in
    // the log, when it cannot be opened.
    static BundlePtr LoadAssetBundleImmediate(const std::string& assetBundleName);

    // The on-demand bundle of an asset: "<assetName lower-cased>.ab", opened with its
    // dependencies on first use (dependencies already open as categories are shared).
    BundlePtr LoadAssetCacheBundle(const std::string& assetName);
    // The bundle of that name in the loaded-bundle map, else null (no message).
    BundlePtr GetAssetBundle(const std::string& assetBundleName) const;
    // The first sound bundle, in manifest order, holding an asset of that name; else null.
    BundlePtr GetSoundAssetBundle(const std::string& assetName) const;

    ~ResMgr() override;
    std::string GetName() const override { return "ResMgr"; }
    const char* TypeName() const override { return "ResMgr"; }

private:
    using Visited = std::unordered_set<std::string>;
    friend struct ResMgrTestPeer;

    ResMgr();
    // Opens a bundle (before its dependencies) and its dependencies into dict; returns the
    // bundle itself or null. Dependencies are walked even when the bundle failed.
    BundlePtr LoadAssetBundle(const std::string& assetBundleName, BundleMap& assetBundleDict);
    BundlePtr _LoadAssetBundle(const std::string& name, BundleMap& dict, Visited& visited);
    // The on-demand walk for a bundle name.
    BundlePtr _LoadAssetCacheBundle(const std::string& assetBundleName);
    BundlePtr _LoadAssetCacheBundle(const std::string& name, Visited& visited);
    // Opens into the loaded-bundle map without dependencies.
    BundlePtr LoadAssetBundleNoDependencies(const std::string& assetBundleName);
    // Image map: the dependencies of "ui.ab" that are open. Sound map: every manifest bundle
    // whose name contains "sound_" (case-sensitive), opened without dependencies.
    void InitImageAssetBundles();
    void InitSoundAssetBundles();
    BundlePtr GetImageAssetBundle(const std::string& assetName) const;
    // All dependencies of name in manifest order; empty without a manifest.
    std::vector<std::string> _AllDependencies(const std::string& name) const;

    // State, in declaration order. Set by the typed loaders and the start-up stages.
    static inline ResMgr* _inst = nullptr;

public:
    static inline std::string _resVer = "1.0.1";
    static inline float MusicVolume = 0.5f;
    static inline float SoundVolume = 0.5f;
    static inline int _Color = 0;       // shader property id, set by Init
    static inline int _TintColor = 0;   // shader property id, set by Init
    static inline std::shared_ptr<engine::Shader> TransparentShader;
    static inline std::shared_ptr<engine::Shader> ToonyShader;
    static inline std::shared_ptr<engine::Shader> DissolveShader;

private:
    // Category names: unset until PreInit writes them.
    std::string uiPath;
    std::string charPath;
    std::string effPath;
    std::string equipPath;
    std::string atlasPath;
    std::string soundPath;
    std::string dataPath;
    std::string mapPath;
    std::string shaderPath;
    static inline std::string streamingAssetsPath;  // packaged bundle directory
    static inline std::string persistentDataPath;   // writable bundle directory
    BundleMap assetBundles;                         // loaded-bundle map
    BundleMap imageAssetBundles;                    // subset of assetBundles
    BundleMap soundAssetBundles;                    // subset of assetBundles

public:
    std::shared_ptr<engine::AssetBundleManifest> assetBundleManifest;
    BundleMap assetBundleCache;  // on-demand bundle map

private:
    engine::ObjectRef<AsyncLoadAsset> asyncLoadAsset;
    std::unordered_map<std::string, std::shared_ptr<engine::Template>> prefabs;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprites;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> audioclips;
    engine::ObjectRef<PoolGameObject> effPool;
    engine::ObjectRef<PoolGameObject> charPool;
    engine::ObjectRef<PoolGameObject> soundPool;
};

}  // namespace host
