/*
 * Plays named sounds through AudioSource components on the pool's own object and reuses them. A
 * source handed out stays in spawnList until Stop moves it to the idle despawnList or destroys it.
 * Clips come from ResMgr's cache; on a miss Play loads in a background task, while PlayAutoStop
 * loads on the spot. Awake has to run first, as it fetches the roll-off curve given to new
 * sources.
 */
#include "res/SoundPool.h"

#include <algorithm>

#include "engine/asset/AssetBundle.h"
#include "engine/asset/AssetBundleRequest.h"
#include "engine/asset/AudioClip.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/template/Template.h"
#include "engine/world/audio/AudioSource.h"
#include "res/ResMgr.h"

namespace host {

using engine::AudioSource;

namespace {
constexpr const char* kTemplate = "AudioSourceObject";
constexpr const char* kCategory = "sound_base.ab";
}  // namespace

// Needs ResMgr::PreInit to have run, since LoadPrefab returns null without its cache. If no
// template is found, curve keeps its initial value.
void SoundPool::Awake() {
    auto prefabs = ResMgr::Inst().LoadPrefab(kCategory, kTemplate);
    AudioSource* original = prefabs && prefabs->Root() ? prefabs->Root()->GetComponentInChildren<AudioSource>(true) : nullptr;
    if (!original) {
        engine::Log::Warningf("SoundPool: no template '{}' with an AudioSource; default roll-off used", kTemplate);
        return;
    }
    originalAudioSource = original;
    curve = original->GetCustomRolloffCurve();
}

bool SoundPool::_InUse(const engine::ObjectRef<AudioSource>& source) const {
    return std::find(spawnList.begin(), spawnList.end(), source) != spawnList.end();
}

AudioSource* SoundPool::GetAudioSource() {
    AudioSource* source = nullptr;
    // Idle sources may have been destroyed meanwhile; their references give null and are dropped.
    // With a dead entry followed by a live one, both are popped and the live one is returned.
    while (!source && !despawnList.empty()) {
        source = despawnList.front().Get();
        despawnList.pop_front();
    }
    if (source) {
        // The last user may have left it looping.
        source->loop = false;
    } else {
        source = GetGameObject()->AddComponent<AudioSource>();
        if (!source) return nullptr;
        source->playOnAwake = false;
        source->SetSpatialBlend(1);
        source->rolloffMode = engine::AudioRolloffMode::Custom;
        source->SetMaxDistance(kMaxDistance);
        source->SetCustomRolloffCurve(curve);
    }
    spawnList.emplace_back(source);
    return source;
}

// On a cache miss the source is returned before its clip has arrived, so it may still be silent.
// The caller gives it back with Stop.
AudioSource* SoundPool::Play(const std::string& soundName, float delay) {
    AudioSource* source = GetAudioSource();
    if (!source) return nullptr;
    if (auto clip = ResMgr::Inst().GetSound(soundName)) {
        source->clip = clip;
        source->SetVolume(ResMgr::SoundVolume);
        source->PlayDelayed(delay);
    } else {
        StartTask(_LoadAndPlay(source, soundName, delay));
    }
    return source;
}

// The parameters are taken by value because the task outlives the call that started it.
engine::FrameTask SoundPool::_LoadAndPlay(engine::ObjectRef<AudioSource> source, std::string soundName, float delay) {
    auto bundle = ResMgr::Inst().GetSoundAssetBundle(soundName);
    if (!bundle) co_return;  // nothing to load: the source stays silent until Stop
    auto request = bundle->LoadAssetAsync(soundName, engine::AudioClip::kAssetType);
    co_await request;
    auto clip = request->GetAsset<engine::AudioClip>();
    AudioSource* s = source.Get();
    // The source may have been destroyed or stopped during the load, and must not start playing
    // then.
    if (clip && s && _InUse(source)) {
        s->clip = clip;
        s->SetVolume(ResMgr::SoundVolume);
        s->PlayDelayed(delay);
    }
    // Stored even if the source is gone, so the next Play finds the clip at once.
    ResMgr::Inst().AddSound(soundName, clip);
}

AudioSource* SoundPool::PlayAutoStop(const std::string& soundName, float delay) {
    // Checked before a source is taken, so none is left waiting for a task to return it.
    if (!GetGameObject()->IsActiveInHierarchy()) return nullptr;
    AudioSource* source = GetAudioSource();
    if (!source) return nullptr;
    StartTask(_PlayAndStop(source, soundName, delay));
    return source;
}

engine::FrameTask SoundPool::_PlayAndStop(engine::ObjectRef<AudioSource> source, std::string soundName, float delay) {
    ResMgr& res = ResMgr::Inst();
    auto clip = res.GetSound(soundName);
    if (!clip) clip = res.LoadSound(soundName);
    AudioSource* s = source.Get();
    if (!clip || !s) {
        // Gives the unused source back; Stop accepts null.
        Stop(s);
        co_return;
    }
    s->clip = clip;
    s->SetVolume(ResMgr::SoundVolume);
    s->PlayDelayed(delay);
    co_await engine::WaitForSeconds{clip->Length()};
    Stop(source.Get());
}

// A second call for the same source ends at the spawnList test, so it cannot enter despawnList
// twice and be handed to two users.
void SoundPool::Stop(AudioSource* audioSource) {
    if (!audioSource || !audioSource->IsAlive()) return;
    audioSource->Stop();
    auto it = std::find(spawnList.begin(), spawnList.end(), engine::ObjectRef<AudioSource>(audioSource));
    if (it == spawnList.end()) return;
    spawnList.erase(it);
    // Once kMaxIdle sources are idle, further ones are destroyed, which bounds the list after a
    // burst of sounds.
    if (static_cast<int>(despawnList.size()) < kMaxIdle)
        despawnList.emplace_back(audioSource);
    else
        engine::Destroy(audioSource);
}

}  // namespace host
