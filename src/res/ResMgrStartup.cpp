// ResMgr, start-up and resets: PreInit, Init, the reset levels, font and shader preparation.
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleManifest.h"
#include "engine/asset/Font.h"
#include "engine/asset/Shader.h"
#include "engine/asset/ShaderVariantCollection.h"
#include "engine/asset/TextAsset.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "res/AsyncLoadAsset.h"
#include "res/LayerUtil.h"
#include "res/PoolGameObject.h"
#include "res/PoolMgr.h"
#include "res/ResMgr.h"

namespace host {

namespace {

constexpr const char* kOpenFailed = "读取AssetBundle失败！";
constexpr const char* kUpdateFilename = "update.json";
constexpr const char* kFontBundle = "font.ab";
constexpr const char* kFontName = "txjzht";
constexpr const char* kPreloadText = "preload";
constexpr const char* kVariants = "MyShaderVariants";
constexpr const char* kTransparent = "Custom/Transparent";
constexpr const char* kDissolveAsset = "DissolveByHeight";

}  // namespace

// Brings up just enough to show the UI: pools, layers, category paths, manifest, ui.ab and the
// template cache. Init opens the other categories later. It can be run again, as pools and cache
// are created only when absent while everything loaded is dropped first.
void ResMgr::PreInit() {
    // The three pool references are set together, so testing one stands for all of them.
    if (!effPool) {
        // A manager made again (after DestroyInstance) adopts the pools that still exist.
        auto pool = [](const char* name) {
            PoolGameObject* live = PoolMgr::GetPool(name);
            return live ? live : PoolMgr::CreatePool(name);
        };
        effPool = pool("Effect");
        charPool = pool("Character");
        soundPool = pool("Sound");
    }
    LayerUtil::InitLayer();
    UnloadAndDestroyAll();
    uiPath = "ui.ab";
    charPath = "character.ab";
    effPath = "effect.ab";
    equipPath = "equip.ab";
    atlasPath = "atlas.ab";
    soundPath = "sound_base.ab";
    dataPath = "data.ab";
    mapPath = "map.ab";
    shaderPath = "shader.ab";

    // Installing from the package first: the writable manifest may describe older bundles.
    const bool needInstall = needInstallProvider && needInstallProvider();
    const std::string writable = engine::Files::Combine(persistentDataPath, engine::AssetBundleManifest::kBundleName);
    // With no install due and a manifest in the writable folder, that one is used; in the other
    // cases the packaged one is.
    const std::string manifestPath =
        (needInstall || !engine::Files::Exists(writable))
            ? engine::Files::Combine(streamingAssetsPath, engine::AssetBundleManifest::kBundleName)
            : writable;
    if (_LoadManifest(manifestPath)) LoadAssetBundle(uiPath, assetBundles);

    // Created once and kept across scene changes. On a first start the reset above runs before it
    // exists, which is why _ResetPoolsAndCaches tests for null.
    if (!asyncLoadAsset) {
        engine::GameObject* holder = engine::GameObject::Create("AsyncLoadAsset");
        asyncLoadAsset = holder->AddComponent<AsyncLoadAsset>();
        engine::DontDestroyOnLoad(holder);
    }
    _ReadResVer();
}

// Closes what PreInit opened and starts over, so a manifest replaced by a resource update takes
// effect for ui.ab as well. If the manifest cannot be read, no category is opened and the font and
// shader steps are skipped, but the resource version is still read.
void ResMgr::Init() {
    UnloadAll();
    if (_LoadManifest(GetAssetBundleManifestPath())) {
        // Has to come before InitFont and InitShaderParam, which only look up bundles that are
        // already open: data.ab for the preload text and shader.ab for the variants.
        for (const std::string* category : {&uiPath, &dataPath, &effPath, &mapPath, &shaderPath})
            LoadAssetBundle(*category, assetBundles);
        InitImageAssetBundles();
        InitSoundAssetBundles();
        InitFont();
        InitShaderParam();
    }
    _ReadResVer();
}

bool ResMgr::_LoadManifest(const std::string& path) {
    // PreInit and Init both read the manifest; unless the file was replaced in between (a
    // resource update), the second read would parse the same bytes again. UnloadAndDestroyAll
    // (the start of PreInit) forgets the read, so every start parses it once.
    const std::optional<engine::Files::Stamp> stamp = engine::Files::StampOf(path);
    // The earlier read is reused only if the manifest object is still the one read here and both
    // path and stamp match. A file without a stamp is always opened again. _manifestRead is a
    // marker for comparison and owns nothing.
    if (assetBundleManifest && assetBundleManifest.get() == _manifestRead && stamp && path == _manifestPath &&
        stamp == _manifestStamp)
        return true;
    _manifestPath = path;
    _manifestStamp = stamp;
    // Cleared before the file is opened, so a failed read leaves no old manifest behind and the
    // next call tries again.
    _manifestRead = nullptr;
    assetBundleManifest = nullptr;
    BundlePtr bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) {
        engine::Log::Error(std::string(kOpenFailed) + path);
    } else {
        assetBundleManifest = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName);
        bundle->Unload(false);  // the manifest object lives on without its bundle
        _manifestRead = assetBundleManifest.get();
        if (assetBundleManifest) return true;
    }
    engine::Log::Errorf("No bundle manifest in {}: no bundle is opened; templates, data and sounds stay unavailable",
                        path);
    return false;
}

// Each failure keeps the version held so far. A missing file is normal and silent; one that cannot
// be read or parsed logs a warning. The value must be a JSON string: {"resVer": "12"} is taken,
// while {"resVer": 12} is passed over without a message.
void ResMgr::_ReadResVer() {
    const std::string path = engine::Paths::WritableFile(kUpdateFilename);
    if (!engine::Files::Exists(path)) return;
    auto text = engine::Files::ReadAllText(path);
    try {
        // Thrown inside the try so that a failed read ends in the same warning as bad JSON.
        if (!text) throw std::runtime_error(engine::Files::LastError());
        auto j = nlohmann::json::parse(*text);
        auto it = j.find("resVer");
        if (it != j.end() && it->is_string()) _resVer = it->get<std::string>();
    } catch (const std::exception& e) {
        engine::Log::Warningf("{}: unreadable ({}); resource version stays {}", path, e.what(), _resVer);
    }
}

// Shared by the three reset levels. Pooled instances go first, since they are built from the
// templates and assets released after them. The bundle cache goes last and is unloaded before it
// is cleared, because Clear would drop the entries UnloadEach has to visit.
void ResMgr::_ResetPoolsAndCaches(bool destroyAssets) {
    for (PoolGameObject* pool : {effPool.Get(), charPool.Get(), soundPool.Get()})
        if (pool) pool->DestroyAll();
    prefabs.clear();
    if (AsyncLoadAsset* cache = asyncLoadAsset.Get()) cache->UnloadAll();
    sprites.clear();
    audioclips.clear();
    assetBundleCache.UnloadEach(destroyAssets);
    assetBundleCache.Clear();
}

void ResMgr::_UnloadAllPrefab() { _ResetPoolsAndCaches(false); }

// The lightest reset: the manifest and the bundles in assetBundles stay open, so templates can be
// loaded again at once.
void ResMgr::UnloadAllPrefab() {
    _UnloadAllPrefab();
    _Collect();
}

// Also closes the category bundles but keeps the manifest, which lets _LoadManifest skip a second
// read in Init.
void ResMgr::UnloadAll() {
    _ResetPoolsAndCaches(false);
    imageAssetBundles.Clear();
    soundAssetBundles.Clear();
    assetBundles.UnloadEach(false);
    assetBundles.Clear();
    _Collect();
}

// The full reset, passing true to UnloadEach so that assets go along with their bundles. Nothing
// loaded earlier may be used afterwards.
void ResMgr::UnloadAndDestroyAll() {
    _ResetPoolsAndCaches(true);
    _manifestRead = nullptr;  // the next start reads the manifest again, as a fresh one would
    imageAssetBundles.Clear();
    soundAssetBundles.Clear();
    assetBundles.UnloadEach(true);
    assetBundles.Clear();
    _Collect();
}

// The hook is optional. An exception derived from std::exception is logged here, so it cannot
// break off the start or reset that called it.
void ResMgr::_Collect() {
    if (!collectHook) return;
    try {
        collectHook();
    } catch (const std::exception& e) {
        engine::Log::Exception(e);
    }
}

// Asks for the preload text's characters ahead of time, so they need not be added to the font
// texture when first shown. Needs both assets; if both are missing, the warning names only the
// font.
void ResMgr::InitFont() {
    BundlePtr fonts = assetBundles.Find(kFontBundle);
    BundlePtr data = assetBundles.Find(dataPath);
    auto font = fonts ? fonts->LoadAsset<engine::Font>(kFontName) : nullptr;
    auto text = data ? data->LoadAsset<engine::TextAsset>(kPreloadText) : nullptr;
    if (!font || !text) {
        engine::Log::Warningf("InitFont: {} missing; glyphs are not prepared",
                              !font ? "font \"txjzht\" of font.ab" : "text \"preload\" of data.ab");
        return;
    }
    font->RequestCharactersInTexture(text->Text());
}

// The property ids and the two Shader::Find lookups are done even when shader.ab is not open.
// Warming up the variants and DissolveShader need the bundle.
void ResMgr::InitShaderParam() {
    _Color = engine::Shader::PropertyToID("_Color");
    _TintColor = engine::Shader::PropertyToID("_TintColor");
    BundlePtr shaders = assetBundles.Find(shaderPath);
    if (shaders) {
        shaders->LoadAllAssets();
        if (auto variants = shaders->LoadAsset<engine::ShaderVariantCollection>(kVariants)) variants->WarmUp();
    }
    TransparentShader = engine::Shader::Find(kTransparent);
    ToonyShader = engine::Shader::Find(engine::Settings::GetString(engine::Settings::ToonShader));
    DissolveShader = shaders ? shaders->LoadAsset<engine::Shader>(kDissolveAsset) : nullptr;
    if (!DissolveShader) engine::Log::Error("load shader [Custom/Dissolve/Height/Opaque] failed!");
}

}  // namespace host
