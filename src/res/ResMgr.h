#pragma once
// ResMgr: the host's one resource manager, a lazily created singleton.
//
// Catalogue (ResMgr.cpp): where bundle files live, opening a bundle together with the
// dependencies the bundle manifest lists into a name-keyed map (so no bundle file is opened
// twice), and finding the bundle that holds an asset. It also carries the app and resource
// versions.
// Typed access (ResMgrAssets.cpp): templates through the template cache (AsyncLoadAsset),
// objects through the three pools "Effect", "Character" (also equipment) and "Sound", text
// data, navigation-mesh bytes, sprites, clips, music and sounds, scene bundles.
// Start-up and resets (ResMgrStartup.cpp): PreInit (before the hot update: pools, manifest,
// "ui.ab"), Init (the final bundle set, font and shader preparation), and the reset levels.
//
// Layout: bundles live in "AssetBundle" under the writable data directory (preferred when the
// file exists there) or under the package data directory (used without an existence test; it
// may be a URL). The manifest bundle is the file "AssetBundle" in either directory.
//
// Rules this manager settles:
// - Lower-casing is ASCII only and applies only to the file name that becomes a path. Map
//   keys and manifest lookups use the name exactly as asked, so "UI.ab" opens the file ui.ab
//   but is keyed "UI.ab" and finds no dependencies in the manifest.
// - Every bundle and scene name is checked (Files::SafeRelativePath: no absolute path, "..",
//   backslash, NUL, ':') before it becomes a path. A bad name, typically from a damaged
//   manifest, is logged and treated like a bundle that failed to open.
// - Each dependency walk keeps its own visited set, so a name is tried at most once per walk
//   and cycles end, even through bundles that fail to open. Failures are never recorded, so
//   the next walk tries a failed file again.
// - Without a manifest, walks find no dependencies and the image and sound maps stay empty.
//   A manifest bundle that cannot be opened (or holds no manifest) is logged; PreInit and Init
//   then open no bundle at all, leaving the catalogue empty but usable: typed loaders give
//   null, on-demand bundles still open by name.
// - Hooks the layers above wire (all optional): needInstallProvider (the hot update's
//   "install from the package first" flag, read by PreInit; false when unset),
//   hasScriptProvider (the script manager's HasScript), collectHook (a full collection of
//   unreferenced script objects, run at the end of every reset but _UnloadAllPrefab).
//
// Ownership: the singleton owns every bundle in assetBundles and assetBundleCache (each open
// bundle is in exactly one of them); the image and sound maps list bundles of assetBundles.
// A bundle from LoadAssetBundleImmediate or LoadSceneAsync belongs to the caller. The pools
// and the "AsyncLoadAsset" object are scene objects that survive scene loads; the manager
// holds them by handle. DestroyInstance unloads the owned bundles, keeping the assets already
// loaded from them, and drops the shader globals.
// Threading: main thread only, no locking.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/platform/Files.h"
#include "res/BundleMap.h"

namespace engine {
class AssetBundle;
class AssetBundleManifest;
class AudioClip;
class AudioSource;
class GameObject;
class SceneLoadOperation;
class Shader;
class Sprite;
class Template;
class Texture2D;
}  // namespace engine

namespace host {

class AsyncLoadAsset;
class PoolGameObject;

class ResMgr : public engine::Object {
public:
    using BundlePtr = std::shared_ptr<engine::AssetBundle>;
    using TemplatePtr = std::shared_ptr<engine::Template>;

    // The singleton; created on first use, which also fixes the two bundle directories.
    static ResMgr& Inst();
    // Drops the singleton (shutdown, tests); the next Inst() creates a fresh one.
    static void DestroyInstance();

    // The lower-casing rule for bundle file names: ASCII letters only.
    static std::string LowerAscii(std::string s);

    // The app's own version, compared with the update server's app version: the build
    // setting "appVersion".
    static std::string appVer();
    // The resource version in force: "1.0.1" until the hot update or Init says otherwise.
    const std::string& resVer() const { return _resVer; }
    void SetResVer(std::string ver) { _resVer = std::move(ver); }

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

    // --- Templates (cache first; the category bundle while open, else the on-demand one).
    TemplatePtr LoadPrefab(const std::string& path, const std::string& name);
    TemplatePtr LoadUIPrefab(const std::string& name) { return LoadPrefab(uiPath, name); }
    TemplatePtr LoadCharPrefab(const std::string& name) { return LoadPrefab(charPath, name); }
    TemplatePtr LoadEquipPrefab(const std::string& name) { return LoadPrefab(equipPath, name); }
    TemplatePtr LoadEffPrefab(const std::string& name) { return LoadPrefab(effPath, name); }
    TemplatePtr LoadSoundPrefab(const std::string& name) { return LoadPrefab(soundPath, name); }

    // --- Objects. UI copies are plain; the rest come from the pools (null: no template).
    engine::GameObject* InstantiateUI(const std::string& name);
    engine::GameObject* InstantiateSound(const std::string& name);  // survives scene loads
    engine::GameObject* InstantiateChar(const std::string& name);
    engine::GameObject* InstantiateEquip(const std::string& name);
    engine::GameObject* InstantiateEffSync(const std::string& name);
    // The effect pool's asynchronous spawn from the open "effect.ab"; null when it is closed.
    engine::GameObject* InstantiateEff(const std::string& name, float speed);
    void Destroy(engine::GameObject* o) { DestroyEffect(o); }
    void DestroyEffect(engine::GameObject* o);
    void DestroyCharacter(engine::GameObject* o);
    void DestroyEquip(engine::GameObject* o) { DestroyCharacter(o); }
    // Delayed returns, run as frame tasks of the pool's object.
    void DelayDestroy(engine::GameObject* o, float seconds) { DelayDestroyEffect(o, seconds); }
    void DelayDestroyEffect(engine::GameObject* o, float seconds);
    void DelayDestroyCharacter(engine::GameObject* o, float seconds);
    void DelayDestroyEquip(engine::GameObject* o, float seconds) { DelayDestroyCharacter(o, seconds); }
    // The effect's computed play length, or 5 when unknown.
    float GetEffectAnimationLength(const std::string& effectName) const;
    void InitEffPrefabPool(const std::string& name) { InitEffPrefabPoolAndSize(name, 10); }
    void InitEffPrefabPoolAndSize(const std::string& name, int containerCount);
    // Changes the capacity of a known effect entry; waiting objects are kept.
    void SetEffPrefabPoolContainerCount(const std::string& name, int count);
    // One ready object; preloadAmount is accepted and not used.
    void InitCharPrefabPool(const std::string& name, int preloadAmount);
    void InitEquipPrefabPool(const std::string& name, int preloadAmount);

    // --- Data, sprites, textures (null: bundle closed or asset missing).
    std::optional<std::string> LoadData(const std::string& name) const;
    std::optional<std::string> LoadText(const std::string& name) const { return LoadData(name); }
    std::optional<std::vector<std::uint8_t>> LoadNavMesh(const std::string& name) const;
    std::shared_ptr<engine::Sprite> LoadSprite(const std::string& name);
    std::shared_ptr<engine::Texture2D> LoadShaderTexture(const std::string& name) const;
    bool HasScript(const std::string& name) const { return hasScriptProvider && hasScriptProvider(name); }

    // --- Sounds. Unknown clips create nothing and give null.
    std::shared_ptr<engine::AudioClip> LoadSound(const std::string& name);
    std::shared_ptr<engine::AudioClip> GetSound(const std::string& name) const;
    // Never replaces an existing entry; a null clip is not cached.
    void AddSound(const std::string& name, std::shared_ptr<engine::AudioClip> clip);
    engine::AudioSource* PlayMusic(const std::string& soundName);
    engine::AudioSource* PlaySound(const std::string& soundName, float delay);
    // As PlaySound; the object returns to the sound pool after clip length + delay.
    void PlaySoundAutoStop(const std::string& soundName, float delay);

    // --- Scenes. LoadScene opens "<package dir>/<scene lower-cased>.ab" for the load only;
    // LoadSceneAsync opens the bundle (writable first) when the file exists and hands it out
    // in ab (null otherwise); the caller unloads it once the scene has loaded.
    void LoadScene(const std::string& sceneName);
    std::shared_ptr<engine::SceneLoadOperation> LoadSceneAsync(const std::string& sceneName, BundlePtr& ab);

    // --- Start-up and resets.
    void PreInit();
    void Init();
    void UnloadAll();
    void UnloadAllPrefab();

    static inline std::function<bool()> needInstallProvider;
    static inline std::function<bool(const std::string&)> hasScriptProvider;
    static inline std::function<void()> collectHook;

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

    // Spawns from a category pool, making the entry first (null: no template).
    engine::GameObject* _PoolSpawn(PoolGameObject* pool, const std::string& path, const std::string& name,
                                   int containerCount);
    // Clip, sound object and playback shared by the three play operations.
    engine::AudioSource* _Play(const std::string& soundName, float volume, float delay, bool now,
                               engine::GameObject** objectOut);
    void _UnloadAllPrefab();
    // Pools and caches emptied, on-demand bundles unloaded keeping or destroying their assets.
    void _ResetPoolsAndCaches(bool destroyAssets);
    void UnloadAndDestroyAll();
    void _Collect();
    // Reads the manifest from that bundle file; false (logged, manifest cleared) on failure.
    bool _LoadManifest(const std::string& path);
    void _ReadResVer();
    void InitFont();
    void InitShaderParam();

    // State, in declaration order. Set by the typed loaders and the start-up stages.
    static inline ResMgr* _inst = nullptr;

public:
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
    std::string _resVer = "1.0.1";
    std::string streamingAssetsPath;  // packaged bundle directory, fixed by the constructor
    std::string persistentDataPath;   // writable bundle directory, fixed by the constructor
    BundleMap assetBundles;                         // loaded-bundle map
    BundleMap imageAssetBundles;                    // subset of assetBundles
    BundleMap soundAssetBundles;                    // subset of assetBundles

public:
    std::shared_ptr<engine::AssetBundleManifest> assetBundleManifest;
    BundleMap assetBundleCache;  // on-demand bundle map

private:
    // The manifest last read, where from, and that file's stamp then.
    const engine::AssetBundleManifest* _manifestRead = nullptr;
    std::string _manifestPath;
    std::optional<engine::Files::Stamp> _manifestStamp;
    engine::ObjectRef<AsyncLoadAsset> asyncLoadAsset;
    std::unordered_map<std::string, std::shared_ptr<engine::Template>> prefabs;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprites;
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> audioclips;
    engine::ObjectRef<PoolGameObject> effPool;
    engine::ObjectRef<PoolGameObject> charPool;
    engine::ObjectRef<PoolGameObject> soundPool;
};

}  // namespace host
