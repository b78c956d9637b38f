/*
 * Builds scenes by asking registered sources for a name, and keeps the loaded ones in load order.
 * Direct and queued requests both end in _Load, which fills the new scene, retires the old ones in
 * Single mode, initialises the new roots and then tells the subscribers. A retired scene is marked
 * destroyed at once but parked in _unloaded, so raw pointers to it hold until FreeUnloaded.
 * Sources are shared by the whole process, while scenes, subscribers and pending requests belong
 * to the manager.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Destroy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

struct Source {
    int id;
    SceneSource fn;
};

struct Sources {
    std::vector<Source> list;
    int nextId = 1;
};

// Created on first use and never deleted, so sources can be registered or unregistered during
// static construction and destruction whatever the order.
Sources& AllSources() {
    static auto* s = new Sources();
    return *s;
}

struct PendingLoad {
    std::shared_ptr<SceneLoadOperation> op;
    int requestFrame;
};

// Destroys every root of a scene, with callbacks; callbacks may add roots, so loop.
void DestroyRoots(Scene* s) {
    // The limit stops a callback that adds a new root each time from looping forever, so a scene
    // may still have roots afterwards.
    for (int guard = 0; guard < 64 && s->RootCount() > 0; ++guard) {
        // A copy, because destroying a root takes it out of the scene's own list.
        const std::vector<GameObject*> roots = s->GetRootGameObjects();
        for (GameObject* g : roots) Destroy(g);
    }
}

}  // namespace

// _keep stays out of _scenes, so Single loads don't empty it and UnloadScene refuses it. The empty
// first scene gives CreationScene a target before anything is loaded.
SceneManager::SceneManager() : _keep(new Scene("DontDestroyOnLoad")) {
    _keep->_dontDestroy = true;
    _active = _NewScene("Untitled");
}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Instance() {
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("SceneManager: no Engine exists; create one first");
    return e->Scenes();
}

Scene* SceneManager::_NewScene(const std::string& name) {
    _scenes.push_back(std::unique_ptr<Scene>(new Scene(name)));
    return _scenes.back().get();
}

int SceneManager::RegisterSceneSource(SceneSource source) {
    Sources& s = AllSources();
    s.list.push_back({s.nextId, std::move(source)});
    return s.nextId++;
}

void SceneManager::UnregisterSceneSource(int id) {
    auto& l = AllSources().list;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const Source& s) { return s.id == id; }), l.end());
}

int SceneManager::RegisterScene(std::string name, std::function<void(Scene&)> build) {
    return RegisterSceneSource([name = std::move(name), build = std::move(build)](const std::string& n, Scene& into) {
        // Returning false lets _Load go on to the next source.
        if (n != name) return false;
        build(into);
        return true;
    });
}

Scene* SceneManager::CreationScene() const { return _loading ? _loading : _active; }

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : _scenes) out.push_back(s.get());
    out.push_back(_keep.get());
    return out;
}

Scene* SceneManager::_Load(const std::string& name, LoadSceneMode mode) {
    // Build the new scene first: a name nobody knows must leave the loaded scenes untouched.
    std::unique_ptr<Scene> scene(new Scene(name));
    // A source may itself load a scene, so the outer value is saved and put back once this scene
    // is built.
    Scene* previousLoading = _loading;
    _loading = scene.get();
    bool found = false;
    // A copy, since a source may register or unregister others while it runs. The walk goes from
    // newest to oldest, so a later registration wins over an earlier one for the same name.
    const std::vector<Source> sources = AllSources().list;
    for (auto it = sources.rbegin(); it != sources.rend() && !found; ++it) {
        bool ok = false;
        // A source that throws counts as one that doesn't know the name, and the search goes on.
        if (!Guarded([&] { ok = it->fn(name, *scene); })) ok = false;
        found = ok;
        if (!found) DestroyRoots(scene.get());  // whatever a failed source left behind
    }
    _loading = previousLoading;
    if (!found) {
        Log::Errorf("Scene '{}' couldn't be loaded: no scene source knows it (is its bundle loaded?).", name);
        DestroyRoots(scene.get());
        scene->_loaded = false;
        // References to the scene test as missing from here on, while its memory lasts until
        // FreeUnloaded.
        scene->MarkDestroyed();
        _unloaded.push_back(std::move(scene));
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Raw pointers are collected first because destruction callbacks may load or unload scenes
        // and so change _scenes. A scene unloaded that way is only parked, so its pointer stays
        // valid here.
        std::vector<Scene*> old;
        for (auto& s : _scenes) old.push_back(s.get());
        for (Scene* s : old) DestroyRoots(s);
        for (auto& s : _scenes) {
            s->_loaded = false;
            s->MarkDestroyed();
            _unloaded.push_back(std::move(s));
        }
        _scenes.clear();
    }
    Scene* result = scene.get();
    _scenes.push_back(std::move(scene));
    // An additive load leaves the active scene alone unless that one is gone.
    if (mode == LoadSceneMode::Single || !_active || !_active->IsLoaded()) _active = result;
    // Initialisation waits until the scene is listed, so callbacks can already find it by name.
    // They may also add or destroy roots, hence the copy and the IsAlive test.
    const std::vector<GameObject*> roots = result->GetRootGameObjects();
    for (GameObject* g : roots)
        if (g->IsAlive()) GameObject::InitializeHierarchy(g);
    const std::vector<Subscriber> subs = _subscribers;
    for (const Subscriber& s : subs) {
        // A handler removed by an earlier one is skipped, and one added during the loop first
        // hears of the next load. If a handler unloads the scene, the rest aren't called and the
        // caller gets nullptr.
        bool still = std::any_of(_subscribers.begin(), _subscribers.end(), [&](const Subscriber& x) { return x.id == s.id; });
        if (still && result->IsAlive()) Guarded([&] { s.fn(result, mode); });
    }
    return result->IsAlive() ? result : nullptr;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { return Instance()._Load(name, mode); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    SceneManager& m = Instance();
    auto op = std::make_shared<SceneLoadOperation>(name, mode);
    m._pendingAsync.push_back(op);
    m._pendingFrames.push_back(Time::frameCount);
    return op;
}

void SceneManager::RunPendingLoads() {
    // Only requests from earlier frames: a load always completes in a later frame.
    std::size_t n = 0;
    while (n < _pendingAsync.size() && _pendingFrames[n] < Time::frameCount) ++n;
    // The two queues run in parallel and in request order, so the due requests form a prefix: with
    // request frames 7, 7 and 8, a call in frame 8 takes two.
    if (n == 0) return;
    // Taken off the queues before any load runs, because callbacks may queue further requests;
    // those wait for a later frame.
    std::vector<std::shared_ptr<SceneLoadOperation>> ops(_pendingAsync.begin(), _pendingAsync.begin() + n);
    _pendingAsync.erase(_pendingAsync.begin(), _pendingAsync.begin() + n);
    _pendingFrames.erase(_pendingFrames.begin(), _pendingFrames.begin() + n);
    for (auto& op : ops) {
        op->_scene = _Load(op->_name, op->_mode);
        // Set for a failed load too; _scene is then null.
        op->_done = true;
    }
}

bool SceneManager::UnloadScene(Scene* scene) {
    SceneManager& m = Instance();
    auto it = std::find_if(m._scenes.begin(), m._scenes.end(), [&](const auto& s) { return s.get() == scene; });
    if (!scene || it == m._scenes.end()) {
        Log::Error("UnloadScene: the scene is not loaded.");
        return false;
    }
    // At least one scene must remain, as the active scene is replaced by the front of _scenes
    // below.
    if (m._scenes.size() == 1) {
        Log::Errorf("UnloadScene: '{}' is the only loaded scene and can't be unloaded.", scene->Name());
        return false;
    }
    DestroyRoots(scene);
    // Searched for again because callbacks may have loaded or unloaded other scenes, which
    // invalidates the earlier iterator.
    it = std::find_if(m._scenes.begin(), m._scenes.end(), [&](const auto& s) { return s.get() == scene; });
    scene->_loaded = false;
    scene->MarkDestroyed();
    m._unloaded.push_back(std::move(*it));
    m._scenes.erase(it);
    if (m._active == scene) m._active = m._scenes.front().get();
    return true;
}

Scene* SceneManager::GetActiveScene() { return Instance()._active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    SceneManager& m = Instance();
    if (!scene || !scene->IsLoaded() || scene->IsDontDestroyOnLoadScene()) {
        Log::Error("SetActiveScene: the scene is not loaded.");
        return false;
    }
    m._active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (const auto& s : Instance()._scenes)
        if (s->Name() == name) return s.get();
    return nullptr;
}

int SceneManager::SceneCount() { return static_cast<int>(Instance()._scenes.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    SceneManager& m = Instance();
    if (index < 0 || index >= static_cast<int>(m._scenes.size())) return nullptr;
    return m._scenes[static_cast<std::size_t>(index)].get();
}

void SceneManager::MoveGameObjectToScene(GameObject* root, Scene* scene) {
    if (!root || !root->IsAlive() || !scene || !scene->IsLoaded()) {
        Log::Error("MoveGameObjectToScene: the object or the scene is missing.");
        return;
    }
    if (root->GetTransform()->GetParent()) {
        Log::Errorf("MoveGameObjectToScene: '{}' is not a root object.", root->name);
        return;
    }
    if (root->_scene == scene) return;
    // A root without a scene is on Lifecycle's detached list. Left there, it would be destroyed by
    // DropDetached although a scene now owns it.
    if (root->_scene)
        root->_scene->_RemoveRoot(root);
    else
        Engine::Current()->GetLifecycle().RemoveDetached(root);
    scene->_AddRoot(root);
    if (scene->IsDontDestroyOnLoadScene()) root->_dontDestroyOnLoad = true;
    // A former prototype may become live by gaining a scene, so its Awake and OnEnable run here
    // where due. Between two scenes liveness doesn't change, and running components carry on
    // undisturbed.
    Engine::Current()->GetLifecycle().Refresh(root);
}

int SceneManager::SubscribeSceneLoaded(SceneLoadedHandler handler) {
    SceneManager& m = Instance();
    m._subscribers.push_back({m._nextSubscriber, std::move(handler)});
    // The handler was stored under this same number; ids only count up, so an old id can't remove
    // a newer handler.
    return m._nextSubscriber++;
}

void SceneManager::UnsubscribeSceneLoaded(int id) {
    auto& subs = Instance()._subscribers;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [id](const Subscriber& s) { return s.id == id; }), subs.end());
}

void SceneManager::FreeUnloaded() { _unloaded.clear(); }

void SceneManager::DestroyEverything() {
    // Callbacks may add roots to a scene already emptied, so passes repeat until one finds no
    // roots, up to 16 times. The scene list is read afresh on each pass to include scenes loaded
    // meanwhile.
    for (int round = 0; round < 16; ++round) {
        bool any = false;
        for (Scene* s : AllScenes())
            if (s->RootCount() > 0) {
                any = true;
                DestroyRoots(s);
            }
        if (!any) break;
    }
    // Cleared last, so loads requested by the destruction callbacks are dropped as well; a dropped
    // operation never becomes done.
    _pendingAsync.clear();
    _pendingFrames.clear();
    _subscribers.clear();
}

}  // namespace engine
