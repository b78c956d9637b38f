#pragma once
// SceneManager: loads scenes by name and tracks the loaded ones.
//
// Scenes come from sources registered from outside (scene bundles, built-in scenes): a source
// is asked to fill a fresh Scene by name and returns false when it does not know the name.
// Sources are tried newest first and are process-wide; the loaded scenes and the sceneLoaded
// subscriptions belong to the current Engine.
//
// LoadScene runs at once. Single mode destroys every root of every loaded scene (callbacks
// run) except those kept with DontDestroyOnLoad, then the new scene becomes the active one;
// Additive keeps the others. When no source knows the name, nothing changes (log error).
// While a source fills the scene, GameObject::Create puts objects into it; after the source
// returns, every root gets InitializeHierarchy. sceneLoaded subscribers are then called once
// with (scene, mode); only loads completing after subscription are reported.
// LoadSceneAsync does the same at the start of a later frame and completes the operation.
// The engine starts with one empty active scene named "Untitled".
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Scene;
class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

using SceneSource = std::function<bool(const std::string& name, Scene& into)>;
using SceneLoadedHandler = std::function<void(Scene*, LoadSceneMode)>;

class SceneLoadOperation final : public AsyncOperation {
public:
    SceneLoadOperation(std::string name, LoadSceneMode mode) : _name(std::move(name)), _mode(mode) {}
    bool IsDone() const override { return _done; }
    const std::string& SceneName() const { return _name; }
    LoadSceneMode Mode() const { return _mode; }
    // After completion: whether the scene loaded, and the scene (null on failure).
    bool Succeeded() const { return _scene != nullptr; }
    Scene* GetScene() const { return _scene; }

private:
    friend class SceneManager;
    std::string _name;
    LoadSceneMode _mode;
    bool _done = false;
    Scene* _scene = nullptr;
};

class SceneManager {
public:
    static int RegisterSceneSource(SceneSource source);
    static void UnregisterSceneSource(int id);
    // A built-in scene: `build` creates its objects (GameObject::Create lands in it).
    static int RegisterScene(std::string name, std::function<void(Scene&)> build);

    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's roots and drops it; the last ordinary scene cannot be unloaded.
    static bool UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    // Loaded scenes in load order (the hidden keep-through-loads scene is not counted).
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    // Moves a root object (or a prototype root) to the root of `scene`.
    static void MoveGameObjectToScene(GameObject* root, Scene* scene);

    static int SubscribeSceneLoaded(SceneLoadedHandler handler);
    static void UnsubscribeSceneLoaded(int id);

    // Engine-side state; the static API above works on the current Engine's instance.
    SceneManager();
    ~SceneManager();
    static SceneManager& Instance();
    // The scene GameObject::Create uses (the one being loaded, else the active one).
    Scene* CreationScene() const;
    Scene* DontDestroyScene() const { return _keep.get(); }
    // Every scene including the hidden one, for engine walks.
    std::vector<Scene*> AllScenes() const;
    void RunPendingLoads();   // frame start
    void FreeUnloaded();      // frame end
    void DestroyEverything(); // teardown

private:
    Scene* _Load(const std::string& name, LoadSceneMode mode);
    Scene* _NewScene(const std::string& name);

    struct Subscriber { int id; SceneLoadedHandler fn; };
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _keep;
    std::vector<std::unique_ptr<Scene>> _unloaded;
    Scene* _active = nullptr;
    Scene* _loading = nullptr;
    std::vector<Subscriber> _subscribers;
    int _nextSubscriber = 1;
    std::vector<std::shared_ptr<SceneLoadOperation>> _pendingAsync;
    std::vector<int> _pendingFrames;  // frame of each request
};

}  // namespace engine
