#pragma once
// Scene: a loaded set of root objects, in order. Scenes are made and owned by the
// SceneManager; a Scene is an Object so handles (ObjectRef<Scene>) test as missing once the
// scene is unloaded. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

class Scene final : public Object {
public:
    ~Scene() override;
    std::string GetName() const override { return _name; }
    const char* TypeName() const override { return "Scene"; }
    const std::string& Name() const { return _name; }

    const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
    int RootCount() const { return static_cast<int>(_roots.size()); }
    bool IsLoaded() const { return _loaded; }
    // The hidden scene that holds objects kept through loads.
    bool IsDontDestroyOnLoadScene() const { return _dontDestroy; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Lifecycle;
    friend class Engine;

    explicit Scene(std::string name) : _name(std::move(name)) {}
    void _AddRoot(GameObject* g, int index = -1);
    void _RemoveRoot(GameObject* g);
    int _IndexOf(const GameObject* g) const;

    std::string _name;
    std::vector<GameObject*> _roots;  // owned
    bool _loaded = true;
    bool _dontDestroy = false;
};

}  // namespace engine
