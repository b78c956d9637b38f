#pragma once
// GameObject: a named node of a scene: an own active flag, a layer, a Transform (a
// RectTransform for UI) and an ordered component list, Transform first.
//
// Ownership: a GameObject owns its components and its child objects. Root objects belong to
// their Scene; detached prototypes (templates kept outside every scene) to the Engine.
// Prototypes never receive callbacks or run tasks, and neither does anything parented under
// them. Destroy (Destroy.h) is the only way to end an object; memory is freed at frame end.
//
// Lifecycle: an object's components are "live" while the object is active in hierarchy and in
// a scene. Becoming live runs Awake (first time) then OnEnable per component, parent first;
// stopping runs OnDisable, parent first, and ends the components' tasks. Every walk works on a
// snapshot, so adding or removing components and children from a callback is safe: the walk
// in progress does not visit what was added and skips what was removed.
//
// Threading: main thread only.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;
class RectTransform;
class Scene;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

class GameObject final : public Object {
    // Flags first, out of order: they share the tail padding of Object (see the memory goal).
    bool _activeSelf = true;
    bool _dontDestroyOnLoad = false;
    bool _destroying = false;
    std::uint8_t _layer = 0;

public:
    std::string name;

    // An active object at the root of the active scene; runs nothing. Needs an Engine.
    static GameObject* Create(std::string name, bool withRectTransform = false);
    // A prototype: in no scene, never gets callbacks.
    static GameObject* CreateDetached(std::string name, bool withRectTransform = false);
    // Create then SetParent(parent, false) in one step, for builders of whole hierarchies, with
    // room for `components` components (Transform included). A null parent is Create; a parent
    // being destroyed is refused (log error, the object stays at the root) as SetParent does.
    static GameObject* CreateChild(std::string name, Transform* parent, bool withRectTransform = false,
                                   std::size_t components = 1);
    // Runs Awake/OnEnable, once, for the live parts of a freshly built hierarchy, including
    // components attached with AttachUninitialized. Pre-order; per object, components in order.
    static void InitializeHierarchy(GameObject* root);
    // InitializeHierarchy for a hierarchy just built whose components, Transforms aside, were
    // all attached with AttachUninitialized: `components` lists them in pre-order (per object in
    // order), so no walk of the objects is needed. Builders that keep that list use it.
    static void InitializeAttached(std::span<Component* const> components);
    // The first active object of a loaded scene with that name, depth first over roots in
    // order; with '/', a path from a root ("A/B/C"). Null when none.
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;
    std::string GetName() const override { return name; }
    const char* TypeName() const override { return "GameObject"; }

    bool IsDetached() const;
    Transform* GetTransform() const;
    RectTransform* GetRectTransform() const;  // null for a plain Transform
    // The scene of the root; null for prototypes.
    Scene* GetScene() const;

    bool IsActiveSelf() const { return _activeSelf; }
    // The own flags of this object and every ancestor (also for prototypes).
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);

    int GetLayer() const { return _layer; }
    // Throws std::invalid_argument outside 0..31.
    void SetLayer(int layer);

    // Adds a component: Awake and OnEnable run inside the call when the object is live; Start
    // before its first Update. Refused (log error, null) on a destroyed object or for a second
    // Transform.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from Component");
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<A>(args)...))));
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    // Adds without any callback (template building, cloning); InitializeHierarchy runs them.
    Component* AttachUninitialized(std::unique_ptr<Component> component);

    // Components in order, Transform first. Destroyed components leave the list at once.
    const std::vector<Component*>& Components() const { return _components; }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object and its descendants, pre-order; inactive objects skipped unless asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors; inactive objects skipped unless asked.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Calls the handler named `method` on every component of this (active) object that
    // registered one. With RequireReceiver, no handler at all is logged as an error.
    void SendMessage(std::string_view method, MessageArg arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);

    bool IsDontDestroyOnLoad() const { return _dontDestroyOnLoad; }

    // Pre-order list of this object and its descendants (includeInactive: all of them).
    std::vector<GameObject*> CollectHierarchy(bool includeInactive = true) const;

private:
    friend class Transform;
    friend class Lifecycle;
    friend class SceneManager;
    friend class Scene;
    friend class Engine;
    friend void DontDestroyOnLoad(GameObject*);

    GameObject(std::string n, bool rect, std::size_t components = 1);
    Component* _Attach(std::unique_ptr<Component> c, bool initialize);
    void _RemoveComponent(Component* c);  // from the list; ownership passes to the caller

    std::vector<Component*> _components;  // owned; [0] is the Transform
    Scene* _scene = nullptr;              // meaningful on roots; null = detached
};

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : _components)
        if (T* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : _components)
        if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy()) return nullptr;
    for (GameObject* g : CollectHierarchy(includeInactive))
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !IsActiveInHierarchy()) return out;
    for (GameObject* g : CollectHierarchy(includeInactive))
        for (Component* c : g->_components)
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

}  // namespace engine

// GetComponentInParent needs Transform; keep it out of the class body.
#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = GetTransform(); t; t = t->GetParent()) {
        GameObject* g = t->GetGameObject();
        if (!includeInactive && !g->IsActiveInHierarchy()) continue;
        if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
