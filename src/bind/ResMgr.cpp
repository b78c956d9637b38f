/*
 * Opens the resource manager to scripts: loading and instantiating prefabs, destroying and pooling
 * the results, reading data files, playing sounds and changing scenes. Scripts reach the single
 * manager through ResMgr.Inst and call its methods on that; the two volumes are static and belong
 * to no instance. Most calls go straight to the manager, and the lambdas here adapt the rest, by
 * unwrapping smart pointers, filling in defaults or turning output arguments into results.
 */
#include "res/ResMgr.h"

#include "engine/asset/AudioClip.h"
#include "engine/asset/Sprite.h"
#include "engine/asset/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/template/Template.h"
#include "engine/world/audio/AudioSource.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptAsyncOperation.h"

namespace host::bind {

// Loaders hand scripts the cached asset (the manager keeps it); bytes come back as strings.
void ResMgr(lua_State* L) {
    using R = host::ResMgr;
    using GO = engine::GameObject;
    using S = const std::string&;
    // Takes the smart pointer by value and returns the bare one, so the share held here is gone
    // once the call returns. The script's pointer is good only while someone else, normally the
    // manager's cache, still holds the asset.
    auto raw = [](auto ptr) { return ptr.get(); };
    // Registered here because the prefab loaders below hand out templates.
    script::ClassBuilder<engine::Template, engine::Object>(L, "Template")
        .ReadOnly("root", &engine::Template::Root);
    script::ClassBuilder<R, engine::Object>(L, "ResMgr")
        .Method("HasScript", &R::HasScript)
        .Method("InstantiateUI", &R::InstantiateUI)
        .Method("InstantiateChar", &R::InstantiateChar)
        .Method("InstantiateEquip", &R::InstantiateEquip)
        .Method("InstantiateEffSync", &R::InstantiateEffSync)
        .Method("InstantiateEff", &R::InstantiateEff)
        .Method("InstantiateSound", &R::InstantiateSound)
        .Method("LoadUIPrefab", [raw](R& r, S n) { return raw(r.LoadUIPrefab(n)); })
        .Method("LoadCharPrefab", [raw](R& r, S n) { return raw(r.LoadCharPrefab(n)); })
        .Method("LoadEquipPrefab", [raw](R& r, S n) { return raw(r.LoadEquipPrefab(n)); })
        .Method("LoadEffPrefab", [raw](R& r, S n) { return raw(r.LoadEffPrefab(n)); })
        .Method("LoadSoundPrefab", [raw](R& r, S n) { return raw(r.LoadSoundPrefab(n)); })
        .Method("LoadPrefab", [raw](R& r, S path, S n) { return raw(r.LoadPrefab(path, n)); })
        .Method("Destroy", [](R& r, GO* o) { r.Destroy(o); })
        .Method("DestroyEffect", [](R& r, GO* o) { r.DestroyEffect(o); })
        .Method("DestroyCharacter", [](R& r, GO* o) { r.DestroyCharacter(o); })
        .Method("DestroyEquip", [](R& r, GO* o) { r.DestroyEquip(o); })
        .Method("DelayDestroy", [](R& r, GO* o, float s) { r.DelayDestroy(o, s); })
        .Method("DelayDestroyEffect", [](R& r, GO* o, float s) { r.DelayDestroyEffect(o, s); })
        .Method("DelayDestroyCharacter", [](R& r, GO* o, float s) { r.DelayDestroyCharacter(o, s); })
        .Method("DelayDestroyEquip", [](R& r, GO* o, float s) { r.DelayDestroyEquip(o, s); })
        .Method("GetEffectAnimationLength", &R::GetEffectAnimationLength)
        .Method("InitEffPrefabPool", [](R& r, S n) { r.InitEffPrefabPool(n); })
        .Method("InitEffPrefabPoolAndSize", &R::InitEffPrefabPoolAndSize)
        .Method("SetEffPrefabPoolContainerCount", &R::SetEffPrefabPoolContainerCount)
        .Method("InitCharPrefabPool", &R::InitCharPrefabPool)
        .Method("InitEquipPrefabPool", &R::InitEquipPrefabPool)
        .Method("LoadData", &R::LoadData)
        .Method("LoadText", &R::LoadText)
        .Method("LoadNavMesh", [](const R& r, S n) -> std::optional<std::string> {
            // A missing mesh and an empty one stay distinct: no bytes gives nullopt, while a file
            // of length zero gives an empty string. The copy runs over the full range, so zero
            // bytes inside the data do not cut it short.
            auto bytes = r.LoadNavMesh(n);
            if (!bytes) return std::nullopt;
            return std::string(bytes->begin(), bytes->end());
        })
        .Method("LoadSprite", [raw](R& r, S n) { return raw(r.LoadSprite(n)); })
        .Method("LoadSound", [raw](R& r, S n) { return raw(r.LoadSound(n)); })
        .Method("LoadShaderTexture", [raw](const R& r, S n) { return raw(r.LoadShaderTexture(n)); })
        .Method("PlayMusic", &R::PlayMusic)
        .Method("PlaySound", [](R& r, S n, std::optional<float> d) { return r.PlaySound(n, d.value_or(0)); })
        .Method("PlaySoundAutoStop", [](R& r, S n, std::optional<float> d) { r.PlaySoundAutoStop(n, d.value_or(0)); })
        .Method("LoadScene", &R::LoadScene)
        // The operation, then the scene's bundle (nil when it has no file); the script owns the
        // bundle and unloads it once the scene has loaded.
        .Method("LoadSceneAsync", [](R& r, S sceneName) {
            // Filled by LoadSceneAsync through a reference, so the load has to run before the
            // tuple is built. Both results are then moved out: the operation into a new
            // ScriptAsyncOperation that the tuple owns, and the bundle pointer as it is, so no
            // share stays behind here.
            R::BundlePtr ab;
            auto op = r.LoadSceneAsync(sceneName, ab);
            return std::make_tuple(std::make_unique<ScriptAsyncOperation>(std::move(op)), std::move(ab));
        })
        .Method("UnloadAll", &R::UnloadAll)
        .Method("UnloadAllPrefab", &R::UnloadAllPrefab)
        .StaticProperty("MusicVolume", [] { return R::MusicVolume; }, [](float v) { R::MusicVolume = v; })
        .StaticProperty("SoundVolume", [] { return R::SoundVolume; }, [](float v) { R::SoundVolume = v; })
        .StaticReadOnly("Inst", [] { return &R::Inst(); })
        .StaticReadOnly("appVer", [] { return R::appVer(); })
        .StaticReadOnly("resVer", [] { return R::Inst().resVer(); });
}

}  // namespace host::bind
