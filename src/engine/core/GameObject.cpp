/*
 * Builds, links, searches and tears down the nodes of the object tree, and hands work that may run
 * component callbacks to Lifecycle. Parent and child links live in the Transform, kept as
 * component 0, so tree walks go through GetTransform. The factories share one constructor and
 * differ in where the node ends up: a scene's root list, Lifecycle's detached set or a parent's
 * child list. Scene membership is read from the topmost ancestor. Hierarchy changes made here call
 * NoteHierarchyChange, and in SetActive that comes before Refresh.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

Engine& RequireEngine() {
    Engine* e = Engine::Current();
    if (!e) throw std::logic_error("GameObject: no Engine exists; create one first");
    return *e;
}

}  // namespace

// Sets up the Transform by hand, because _Attach refuses anything flagged kIsTransform.
GameObject::GameObject(std::string n, bool rect, std::size_t components) : name(std::move(n)) {
    std::unique_ptr<Component> t;
    if (rect)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    t->_gameObject = this;
    // Reserving first means the push_back below has room, so it cannot throw after release() has
    // given up ownership.
    _components.reserve(components);
    _components.push_back(t.release());
}

GameObject::~GameObject() {
    // Children first, then components in reverse order; no callbacks run here.
    Transform* t = GetTransform();
    // The parent link is cut before each delete, so a child being destroyed cannot climb into this
    // half-destroyed object.
    if (t) {
        for (Transform* child : t->_children) {
            child->_parent = nullptr;
            delete child->_gameObject;
        }
        t->_children.clear();
    }
    // Reverse order deletes the Transform at index 0 last.
    for (auto it = _components.rbegin(); it != _components.rend(); ++it) delete *it;
}

GameObject* GameObject::Create(std::string name, bool withRectTransform) {
    Engine& e = RequireEngine();
    // The Engine and scene are looked up before the allocation, so a missing Engine throws with
    // nothing to free.
    Scene* scene = e.Scenes().CreationScene();
    auto* g = new GameObject(std::move(name), withRectTransform);
    scene->_AddRoot(g);
    return g;
}

// No scene is assigned, so _scene stays null, which is what IsDetached tests at the root.
GameObject* GameObject::CreateDetached(std::string name, bool withRectTransform) {
    Engine& e = RequireEngine();
    auto* g = new GameObject(std::move(name), withRectTransform);
    e.GetLifecycle().AddDetached(g);
    return g;
}

// Links the Transform directly instead of calling SetParent. The child's own _scene stays null
// when it has a parent, since GetScene reads the root's.
GameObject* GameObject::CreateChild(std::string name, Transform* parent, bool withRectTransform,
                                    std::size_t components) {
    Engine& e = RequireEngine();
    if (parent) {
        const GameObject* p = parent->GetGameObject();
        if (!p->IsAlive() || p->_destroying) {
            Log::Errorf("CreateChild: the parent of '{}' is being destroyed; it stays at the root.", name);
            parent = nullptr;
        }
    }
    // At least one slot, even if the caller passes 0, because the Transform is pushed right away.
    auto* g = new GameObject(std::move(name), withRectTransform, std::max<std::size_t>(components, 1));
    if (parent) {
        // A fresh object has nothing to activate: no lifecycle walk, unlike SetParent.
        Transform* t = g->GetTransform();
        t->_parent = parent;
        parent->_children.push_back(t);
        Lifecycle::NoteHierarchyChange();
    } else {
        e.Scenes().CreationScene()->_AddRoot(g);
    }
    return g;
}

void GameObject::InitializeHierarchy(GameObject* root) {
    if (!root || !root->IsAlive()) return;
    RequireEngine().GetLifecycle().Refresh(root, true);
}

void GameObject::InitializeAttached(std::span<Component* const> components) {
    if (!components.empty()) RequireEngine().GetLifecycle().InitializeAttached(components);
}

// A plain name may match at any depth, while a path with a slash starts at a root: "A" finds a
// nested A, "/A" only a root A.
GameObject* GameObject::Find(std::string_view path) {
    Engine* e = Engine::Current();
    if (!e || path.empty()) return nullptr;
    std::vector<Scene*> scenes = e->Scenes().AllScenes();
    if (path.find('/') == std::string_view::npos) {
        for (Scene* s : scenes)
            for (GameObject* root : s->GetRootGameObjects())
                for (GameObject* g : root->CollectHierarchy(false))
                    if (g->name == path) return g;
        return nullptr;
    }
    if (path.front() == '/') path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // "/A/B/C" loses its leading slash, then gives first "A" and rest "B/C". With no further
    // slash, rest is empty and the root itself is the answer.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Scene* s : scenes)
        for (GameObject* root : s->GetRootGameObjects()) {
            // Several roots may share a name, so a failed lookup under one moves on to the next.
            if (root->name != first || !root->_activeSelf) continue;
            if (rest.empty()) return root;
            Transform* t = root->GetTransform()->Find(rest);
            // The whole chain is checked, so a hit below an inactive object is passed over.
            if (t && t->GetGameObject()->IsActiveInHierarchy()) return t->GetGameObject();
        }
    return nullptr;
}

bool GameObject::IsDetached() const {
    const Transform* t = GetTransform();
    while (t->GetParent()) t = t->GetParent();
    return t->GetGameObject()->_scene == nullptr;
}

// The static_cast relies on index 0 holding the Transform, which the constructor puts there and
// _Attach never displaces, as it only appends.
Transform* GameObject::GetTransform() const {
    return _components.empty() ? nullptr : static_cast<Transform*>(_components.front());
}

RectTransform* GameObject::GetRectTransform() const {
    Transform* t = GetTransform();
    return t && t->Has(Component::kIsRect) ? static_cast<RectTransform*>(t) : nullptr;
}

Scene* GameObject::GetScene() const {
    const Transform* t = GetTransform();
    while (t->GetParent()) t = t->GetParent();
    return t->GetGameObject()->_scene;
}

// Nothing is cached: the cost grows with depth, and one inactive ancestor is enough for false.
bool GameObject::IsActiveInHierarchy() const {
    for (const Transform* t = GetTransform(); t; t = t->GetParent())
        if (!t->GetGameObject()->_activeSelf) return false;
    return true;
}

// Setting the same value again does nothing. On an object being destroyed only the flag and the
// change note are updated, with no Refresh.
void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Lifecycle::NoteHierarchyChange();
    if (IsAlive() && !_destroying) RequireEngine().GetLifecycle().Refresh(this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("A game object can only be in one layer. The layer needs to be in the range [0...31]");
    // The range check above makes this narrowing lossless.
    _layer = static_cast<std::uint8_t>(layer);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    return _Attach(std::move(component), true);
}

Component* GameObject::AttachUninitialized(std::unique_ptr<Component> component) {
    return _Attach(std::move(component), false);
}

// Shared by both public ways to add a component. The checks come before any change, so a refusal
// leaves this object's list untouched and returns null.
Component* GameObject::_Attach(std::unique_ptr<Component> c, bool initialize) {
    if (!c) {
        Log::Errorf("AddComponent on '{}': no component given.", name);
        return nullptr;
    }
    if (!IsAlive() || _destroying) {
        Log::Errorf("Can't add component '{}' to '{}' because the object is being destroyed.", c->TypeName(), name);
        return nullptr;
    }
    if (c->Has(Component::kIsTransform)) {
        Log::Errorf("Can't add a second Transform to '{}'.", name);
        return nullptr;
    }
    if (c->_gameObject) {
        Log::Errorf("Can't add component '{}' to '{}': it belongs to another object.", c->TypeName(), name);
        return nullptr;
    }
    // From here the list owns the component. It is linked and listed before Activate, so callbacks
    // can already find it through this object.
    Component* raw = c.release();
    raw->_gameObject = this;
    _components.push_back(raw);
    if (initialize)
        RequireEngine().GetLifecycle().Activate(raw);
    else
        raw->Set(Component::kDeferInit, true);
    return raw;
}

// Takes the pointer out without deleting it and keeps the others in order. An absent pointer
// changes nothing.
void GameObject::_RemoveComponent(Component* c) {
    _components.erase(std::remove(_components.begin(), _components.end(), c), _components.end());
}

void GameObject::SendMessage(std::string_view method, MessageArg arg, SendMessageOptions options) {
    bool received = false;
    if (IsAlive() && Lifecycle::IsLive(this)) {
        // A copy, because a handler may add or remove components and so invalidate iterators into
        // _components.
        const std::vector<Component*> comps = _components;
        for (Component* c : comps) {
            // Checked again for each entry, since an earlier handler may have destroyed or removed
            // this one.
            if (!c->IsAlive() || c->_gameObject != this || !c->HasMessage(method)) continue;
            // Set before the call, so a handler that throws still counts as a receiver. Each call
            // is guarded on its own, so the next handlers still run.
            received = true;
            Guarded([&] { c->_InvokeMessage(method, arg); });
        }
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        Log::Errorf("SendMessage {} has no receiver! (object '{}')", method, name);
}

// Pre-order walk with an explicit stack instead of recursion.
std::vector<GameObject*> GameObject::CollectHierarchy(bool includeInactive) const {
    std::vector<GameObject*> out;
    // Ancestors are checked once here; below, testing each child's own flag is enough because its
    // parent has already passed.
    if (!includeInactive && !IsActiveInHierarchy()) return out;
    std::vector<const Transform*> stack{GetTransform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        out.push_back(t->GetGameObject());
        // Pushed in reverse so the first child is popped first. For A with children B and C, and D
        // under B, the result is A, B, D, C. An inactive child is not pushed, which drops its
        // whole subtree.
        for (auto it = t->_children.rbegin(); it != t->_children.rend(); ++it)
            if (includeInactive || (*it)->GetGameObject()->_activeSelf) stack.push_back(*it);
    }
    return out;
}

}  // namespace engine
