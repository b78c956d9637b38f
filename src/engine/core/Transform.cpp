/*
 * Keeps an object's place in the hierarchy and converts between local and world space. No world
 * value is stored: each is worked out on request by walking up `_parent`, so a change to an
 * ancestor shows at once and the cost grows with depth. World setters first turn the value into
 * the parent's space. SetParent and SetSiblingIndex keep parent pointers, child lists and the
 * lists of root objects in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace engine {

Transform::Transform() {
    // No hooks of its own: never in the frame lists.
    Set(kIsTransform | kNoUpdate | kNoLateUpdate | kNoFixedUpdate, true);
}

Vector3 Transform::GetLocalPosition() const {
    // The cast is unchecked, so kIsRect may only be set on an object that really is a
    // RectTransform.
    if (Has(kIsRect)) return static_cast<const RectTransform*>(this)->ComputeLocalPosition();
    return _storedLocalPosition;
}

void Transform::SetLocalPosition(Vector3 p) {
    if (Has(kIsRect))
        static_cast<RectTransform*>(this)->ApplyLocalPosition(p);
    else
        _storedLocalPosition = p;
}

Matrix4x4 Transform::GetLocalToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(GetLocalPosition(), _localRotation, _localScale);
    // The local matrix applies first, then those of the ancestors from the nearest outwards.
    return _parent ? _parent->GetLocalToWorldMatrix() * m : m;
}

Matrix4x4 Transform::GetWorldToLocalMatrix() const { return GetLocalToWorldMatrix().Inverse(); }

Vector3 Transform::GetPosition() const {
    Vector3 p = GetLocalPosition();
    return _parent ? _parent->GetLocalToWorldMatrix().MultiplyPoint3x4(p) : p;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(_parent ? _parent->GetWorldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

Quaternion Transform::GetRotation() const {
    return _parent ? _parent->GetRotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion world) {
    _localRotation = _parent ? Quaternion::Inverse(_parent->GetRotation()) * world : world;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated, unevenly scaled parent
// the result is only approximate.
Vector3 Transform::GetLossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent) s = Vector3::Scale(s, p->_localScale);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const { return GetLocalToWorldMatrix().MultiplyPoint3x4(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return GetWorldToLocalMatrix().MultiplyPoint3x4(world);
}
// Uses rotation alone, so scale doesn't change the length; TransformVector goes through the matrix
// and does apply scale.
Vector3 Transform::TransformDirection(Vector3 local) const { return GetRotation() * local; }
Vector3 Transform::InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(GetRotation()) * world;
}
Vector3 Transform::TransformVector(Vector3 local) const { return GetLocalToWorldMatrix().MultiplyVector(local); }

Transform* Transform::GetRoot() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    if (parent == _parent) return;
    // IsChildOf counts the transform itself, so this also refuses self-parenting. A cycle would
    // make every walk up `_parent` endless.
    if (parent && parent->IsChildOf(this)) {
        Log::Errorf("SetParent: '{}' can't become a child of '{}', which is inside its own hierarchy.", go->name,
                    parent->GetGameObject()->name);
        return;
    }
    if (go->_destroying || (parent && parent->GetGameObject()->_destroying)) {
        Log::Errorf("SetParent: '{}' or its new parent is being destroyed.", go->name);
        return;
    }
    // World values and the home scene are both reached through the old parent, so they must be
    // read before `_parent` changes.
    const Vector3 worldPos = GetPosition();
    const Quaternion worldRot = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    Scene* homeScene = GetRoot()->GetGameObject()->_scene;
    Lifecycle& life = Engine::Current()->GetLifecycle();

    if (_parent) {
        auto& ch = _parent->_children;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    } else if (go->_scene) {
        go->_scene->_RemoveRoot(go);
    } else {
        life.RemoveDetached(go);
    }
    _parent = parent;
    Lifecycle::NoteHierarchyChange();
    if (parent) {
        // A new child goes last among its siblings.
        parent->_children.push_back(this);
    } else if (homeScene) {
        homeScene->_AddRoot(go);
    } else {
        life.AddDetached(go);
    }

    // Without this the local values stay as they were, and the object moves along with its new
    // parent.
    if (worldPositionStays) {
        SetRotation(worldRot);
        Vector3 ps = _parent ? _parent->GetLossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 gives local scale 3. An axis where the parent's
        // scale is 0 can't be solved and keeps its local scale.
        _localScale = {ps.x != 0 ? worldScale.x / ps.x : _localScale.x, ps.y != 0 ? worldScale.y / ps.y : _localScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : _localScale.z};
        SetPosition(worldPos);
    }
    life.Refresh(go);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount())
        throw std::out_of_range("Transform child out of bounds: index " + std::to_string(index) + " of " +
                                std::to_string(GetChildCount()));
    return _children[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const GameObject* go = GetGameObject();
    if (_parent) {
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    // A detached root has no sibling list and reports 0.
    return go->_scene ? go->_scene->_IndexOf(go) : 0;
}

// The index counts positions after removal: in [A, B, C], moving A to 2 gives [B, C, A], and 5 is
// clamped to the same place. A detached root is left alone.
void Transform::SetSiblingIndex(int index) {
    GameObject* go = GetGameObject();
    if (_parent) {
        auto& ch = _parent->_children;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
        index = std::clamp(index, 0, static_cast<int>(ch.size()));
        ch.insert(ch.begin() + index, this);
    } else if (go->_scene) {
        Scene* s = go->_scene;
        s->_RemoveRoot(go);
        index = std::clamp(index, 0, s->RootCount());
        s->_AddRoot(go, index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

// Walks one name per level: "a/b" finds child "a", then its child "b". The first child with a
// matching name is taken without backtracking, so a later sibling also named "a" is never
// searched.
Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* t = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* c : t->_children)
            if (c->GetGameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash != std::string_view::npos && path.empty()) return nullptr;  // trailing '/'
    }
    return const_cast<Transform*>(t);
}

// True for the transform itself as well as for any ancestor.
bool Transform::IsChildOf(const Transform* parent) const {
    if (!parent) return false;
    for (const Transform* t = this; t; t = t->_parent)
        if (t == parent) return true;
    return false;
}

}  // namespace engine
