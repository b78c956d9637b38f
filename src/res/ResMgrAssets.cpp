// ResMgr, typed access: templates, pooled objects, data, sprites, sounds and scenes.
#include "engine/asset/AssetBundle.h"
#include "engine/asset/AudioClip.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/TextAsset.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/template/Instantiate.h"
#include "engine/template/Template.h"
#include "engine/world/audio/AudioSource.h"
#include "res/AsyncLoadAsset.h"
#include "res/PoolGameObject.h"
#include "res/ResMgr.h"

namespace host {

using engine::GameObject;

namespace {

// _Play spawns this one template for each sound and then sets the clip on it, so the sound pool
// holds one entry for music and effects alike.
constexpr const char* kSoundObject = "2DAudioSourceObject";
constexpr int kSoundCapacity = 30;
constexpr int kCategoryCapacity = PoolGameObject::kDefaultCapacity;

// Logs and returns null when the pool is gone, so callers have to test the result. Methods that
// should stay quiet about a missing pool call Get() themselves instead.
PoolGameObject* Live(const engine::ObjectRef<PoolGameObject>& pool, const char* what) {
    PoolGameObject* p = pool.Get();
    if (!p) engine::Log::Errorf("ResMgr: the {} pool does not exist (PreInit has not run)", what);
    return p;
}

}  // namespace

// The cache is asked by name alone, so path matters only on a miss: if that bundle is open the
// template is loaded from it, otherwise the cache is left to find it by name. Two templates with
// the same name in different bundles would therefore share one cached entry.
ResMgr::TemplatePtr ResMgr::LoadPrefab(const std::string& path, const std::string& name) {
    AsyncLoadAsset* cache = asyncLoadAsset.Get();
    if (!cache) {
        engine::Log::Errorf("ResMgr.LoadPrefab(\"{}\", \"{}\"): no template cache (PreInit has not run)", path, name);
        return nullptr;
    }
    // Both lookups of the template cache begin with the cache, so a hit needs no bundle.
    if (TemplatePtr hit = cache->Cached(name)) return hit;
    if (BundlePtr category = assetBundles.Find(path)) return cache->LoadPrefab(category, name);
    return cache->LoadPrefab(name);
}

// The copy comes from no pool, so it must not be handed to DestroyEffect or DestroyCharacter.
GameObject* ResMgr::InstantiateUI(const std::string& name) {
    TemplatePtr prefabs = LoadUIPrefab(name);
    if (!prefabs) {
        engine::Log::Errorf("InstantiateUI: no template '{}'", name);
        return nullptr;
    }
    return engine::Instantiate(*prefabs);
}

// Accepts a null pool so that callers can pass the result of Live straight in. A name is
// registered on its first spawn only, so containerCount has no effect later: a name set up with 5
// through InitEffPrefabPoolAndSize is not set up again with kCategoryCapacity by
// InstantiateEffSync. A failed registration returns null and is tried again on the next call.
GameObject* ResMgr::_PoolSpawn(PoolGameObject* pool, const std::string& path, const std::string& name,
                               int containerCount) {
    if (!pool) return nullptr;
    if (!pool->ContainsKey(name) && !pool->InitPrefabs(path, name, containerCount)) return nullptr;
    return pool->Spawn(name);
}

// Marked on each spawn so that a playing sound carries on across a scene change.
GameObject* ResMgr::InstantiateSound(const std::string& name) {
    GameObject* o = _PoolSpawn(Live(soundPool, "Sound"), soundPath, name, kSoundCapacity);
    if (o) engine::DontDestroyOnLoad(o);
    return o;
}

GameObject* ResMgr::InstantiateChar(const std::string& name) {
    return _PoolSpawn(Live(charPool, "Character"), charPath, name, kCategoryCapacity);
}

// Equipment shares the character pool, and _PoolSpawn looks names up without their path. A name
// must therefore not occur in both character.ab and equip.ab, or whichever was registered first is
// spawned for both.
GameObject* ResMgr::InstantiateEquip(const std::string& name) {
    return _PoolSpawn(Live(charPool, "Character"), equipPath, name, kCategoryCapacity);
}

GameObject* ResMgr::InstantiateEffSync(const std::string& name) {
    return _PoolSpawn(Live(effPool, "Effect"), effPath, name, kCategoryCapacity);
}

// Unlike InstantiateEffSync, this hands the pool an open bundle to load from, so it returns null
// while effect.ab is not open, even if the pool exists.
GameObject* ResMgr::InstantiateEff(const std::string& name, float speed) {
    PoolGameObject* pool = Live(effPool, "Effect");
    BundlePtr effects = assetBundles.Find(effPath);
    if (!pool || !effects) return nullptr;
    return pool->AsyncSpawn(effects, name, speed);
}

void ResMgr::DestroyEffect(GameObject* o) {
    if (PoolGameObject* pool = Live(effPool, "Effect")) pool->Despawn(o);
}

// Takes equipment as well as characters, since both are spawned from this pool.
void ResMgr::DestroyCharacter(GameObject* o) {
    if (PoolGameObject* pool = Live(charPool, "Character")) pool->Despawn(o);
}

// DelayDespawn only builds the task; StartTask on the same pool is what sets the countdown going.
void ResMgr::DelayDestroyEffect(GameObject* o, float seconds) {
    if (PoolGameObject* pool = Live(effPool, "Effect")) pool->StartTask(pool->DelayDespawn(o, seconds));
}

void ResMgr::DelayDestroyCharacter(GameObject* o, float seconds) {
    if (PoolGameObject* pool = Live(charPool, "Character")) pool->StartTask(pool->DelayDespawn(o, seconds));
}

// Skips Live, so asking before PreInit logs nothing and gives kUnknownDespawnTime. Callers have to
// tell that value from a real length.
float ResMgr::GetEffectAnimationLength(const std::string& effectName) const {
    PoolGameObject* pool = effPool.Get();
    return pool ? pool->GetDespawnTime(effectName) : PoolGameObject::kUnknownDespawnTime;
}

void ResMgr::InitEffPrefabPoolAndSize(const std::string& name, int containerCount) {
    if (PoolGameObject* pool = Live(effPool, "Effect")) pool->InitPrefabs(effPath, name, containerCount);
}

// Changes only a name that is already registered. For other names the count is dropped, not kept
// for a later registration, so the name has to be set up first.
void ResMgr::SetEffPrefabPoolContainerCount(const std::string& name, int count) {
    PoolGameObject* pool = effPool.Get();
    if (pool && pool->ContainsKey(name)) pool->GetPoolPrefabs(name).containerCount = count;
}

void ResMgr::InitCharPrefabPool(const std::string& name, int /*preloadAmount*/) {
    if (PoolGameObject* pool = Live(charPool, "Character")) pool->InitPrefabsAndInstantiate(charPath, name);
}

void ResMgr::InitEquipPrefabPool(const std::string& name, int /*preloadAmount*/) {
    if (PoolGameObject* pool = Live(charPool, "Character")) pool->InitPrefabsAndInstantiate(equipPath, name);
}

// No value means that data.ab is not open or has no such asset. An asset with empty text still
// gives a value, an empty string, so test the optional and not the text.
std::optional<std::string> ResMgr::LoadData(const std::string& name) const {
    BundlePtr data = assetBundles.Find(dataPath);
    if (!data) return std::nullopt;
    auto text = data->LoadAsset<engine::TextAsset>(name);
    if (!text) return std::nullopt;
    return std::string(text->Text());
}

// Reads the asset's raw bytes, as the mesh is binary data and not text.
std::optional<std::vector<std::uint8_t>> ResMgr::LoadNavMesh(const std::string& name) const {
    BundlePtr map = assetBundles.Find(mapPath);
    if (!map) return std::nullopt;
    auto bytes = map->LoadAsset<engine::TextAsset>(name);
    if (!bytes) return std::nullopt;
    return bytes->Bytes();
}

// Only successful loads are stored, so a missing sprite is searched for again on each call and can
// turn up once its bundle is open. Entries stay until _ResetPoolsAndCaches empties the map.
std::shared_ptr<engine::Sprite> ResMgr::LoadSprite(const std::string& name) {
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    BundlePtr images = GetImageAssetBundle(name);
    if (!images) return nullptr;
    auto sprite = images->LoadAsset<engine::Sprite>(name);
    if (sprite) sprites.emplace(name, sprite);
    return sprite;
}

std::shared_ptr<engine::Texture2D> ResMgr::LoadShaderTexture(const std::string& name) const {
    BundlePtr shaders = assetBundles.Find(shaderPath);
    return shaders ? shaders->LoadAsset<engine::Texture2D>(name) : nullptr;
}

// Blocks until the clip is loaded. SoundPool avoids that in Play by calling GetSound first and
// loading a missing clip in a task.
std::shared_ptr<engine::AudioClip> ResMgr::LoadSound(const std::string& name) {
    if (auto hit = GetSound(name)) return hit;
    BundlePtr sounds = GetSoundAssetBundle(name);
    if (!sounds) return nullptr;
    auto clip = sounds->LoadAsset<engine::AudioClip>(name);
    if (clip) audioclips.emplace(name, clip);
    return clip;
}

// Looks in the cache and never loads; null means "not loaded yet", not "no such sound".
std::shared_ptr<engine::AudioClip> ResMgr::GetSound(const std::string& name) const {
    auto it = audioclips.find(name);
    return it == audioclips.end() ? nullptr : it->second;
}

// Lets a background load share its clip. If LoadSound stored the same name while that load was
// running, the earlier clip stays, so sources already using it and later callers agree. A null
// clip is ignored, which spares callers the test.
void ResMgr::AddSound(const std::string& name, std::shared_ptr<engine::AudioClip> clip) {
    if (clip) audioclips.emplace(name, std::move(clip));  // emplace never replaces
}

// The clip is loaded before an object is spawned, so an unknown sound takes nothing from the pool.
// objectOut is written only on success; callers set it to null beforehand.
engine::AudioSource* ResMgr::_Play(const std::string& soundName, float volume, float delay, bool now,
                                   GameObject** objectOut) {
    auto clip = LoadSound(soundName);
    if (!clip) return nullptr;
    GameObject* o = InstantiateSound(kSoundObject);
    if (!o) return nullptr;
    auto* source = o->GetComponentInChildren<engine::AudioSource>(true);
    if (!source) {
        engine::Log::Errorf("Template '{}' carries no AudioSource; '{}' not played", kSoundObject, soundName);
        return nullptr;
    }
    source->clip = clip;
    source->SetVolume(volume);
    if (now)
        source->Play();
    else
        source->PlayDelayed(delay);
    if (objectOut) *objectOut = o;
    return source;
}

// The volume is passed by value when playback starts, so a later change of MusicVolume does not
// reach this source by itself.
engine::AudioSource* ResMgr::PlayMusic(const std::string& soundName) {
    return _Play(soundName, MusicVolume, 0, true, nullptr);
}

engine::AudioSource* ResMgr::PlaySound(const std::string& soundName, float delay) {
    return _Play(soundName, SoundVolume, delay, false, nullptr);
}

void ResMgr::PlaySoundAutoStop(const std::string& soundName, float delay) {
    GameObject* o = nullptr;
    engine::AudioSource* source = _Play(soundName, SoundVolume, delay, false, &o);
    PoolGameObject* pool = soundPool.Get();
    if (!source || !pool) return;
    // The wait covers the delay too: a clip of 2.5 seconds started with a delay of 0.5 goes back
    // to the pool after 3.0. Without the delay in the sum its last half second would be cut off.
    pool->StartTask(pool->DelayDespawn(o, source->clip->Length() + delay));
}

void ResMgr::LoadScene(const std::string& sceneName) {
    BundlePtr bundle;
    if (engine::Files::SafeRelativePath(sceneName)) {
        // The file name is lower-cased, so scene "Battle" is looked up as "battle.ab" in the
        // package.
        bundle = engine::AssetBundle::LoadFromFile(engine::Paths::PackageFile(LowerAscii(sceneName) + ".ab"));
    } else {
        engine::Log::Errorf("Scene name \"{}\" refused: not a plain relative file name", sceneName);
    }
    engine::SceneManager::LoadScene(sceneName);
    if (bundle) bundle->Unload(false);
}

// ab is cleared first, so null tells the caller that no bundle was opened. Otherwise the bundle is
// left open, because the load is still running on return; unloading it once the operation is done
// is up to the caller.
std::shared_ptr<engine::SceneLoadOperation> ResMgr::LoadSceneAsync(const std::string& sceneName, BundlePtr& ab) {
    ab = nullptr;
    if (engine::Files::SafeRelativePath(sceneName)) {
        const std::string path = GetAssetBundleFilePath(sceneName + ".ab");
        // Tested first so that a scene without a bundle of its own is a normal case and not a
        // failed open.
        if (engine::Files::Exists(path)) ab = engine::AssetBundle::LoadFromFile(path);
    } else {
        engine::Log::Errorf("Scene name \"{}\" refused: not a plain relative file name", sceneName);
    }
    return engine::SceneManager::LoadSceneAsync(sceneName);
}

}  // namespace host
