#pragma once
// Transform: position, rotation and scale of a GameObject relative to its parent, and the
// ordered list of its children. World values are computed from the parent chain on every call
// (nothing is cached, so nothing goes stale). Every GameObject has exactly one; it cannot be
// destroyed on its own.
//
// Ownership: the GameObject owns its Transform; a Transform does not own its children (their
// GameObjects are owned by this Transform's GameObject).
// Threading: main thread only.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform : public Component {
public:
    Transform();
    const char* TypeName() const override { return "Transform"; }

    Vector3 GetLocalPosition() const;
    void SetLocalPosition(Vector3 p);
    Quaternion GetLocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) { _localRotation = q; }
    Vector3 GetLocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }
    Vector3 GetLocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { _localRotation = Quaternion::Euler(deg); }

    Vector3 GetPosition() const;
    void SetPosition(Vector3 world);
    Quaternion GetRotation() const;
    void SetRotation(Quaternion world);
    Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    // Product of the local scales up the chain (exact without rotated, non-uniform parents).
    Vector3 GetLossyScale() const;

    Matrix4x4 GetLocalToWorldMatrix() const;
    Matrix4x4 GetWorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;        // rotation only
    Vector3 InverseTransformDirection(Vector3 world) const; // rotation only
    Vector3 TransformVector(Vector3 local) const;           // rotation and scale
    Vector3 Forward() const { return GetRotation() * Vector3::forward(); }
    Vector3 Up() const { return GetRotation() * Vector3::up(); }
    Vector3 Right() const { return GetRotation() * Vector3::right(); }

    Transform* GetParent() const { return _parent; }
    // Null parent = root of the object's current scene (prototypes stay detached). Keeping the
    // world values adjusts the local ones. A parent inside this subtree is refused (log error).
    // Moving between a scene and a prototype runs the lifecycle of the moved subtree.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* GetRoot();

    int GetChildCount() const { return static_cast<int>(_children.size()); }
    // Throws std::out_of_range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    // Room for n children without reallocating, for builders that know the count.
    void ReserveChildren(std::size_t n) { _children.reserve(n); }
    // Index among the parent's children, or among the scene's roots.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name (first match), or a relative path "a/b/c". Inactive included.
    Transform* Find(std::string_view nameOrRelativePath) const;
    // True for this transform itself and for every descendant of `parent`.
    bool IsChildOf(const Transform* parent) const;

protected:
    // The local position as stored (RectTransform derives x and y from its anchoring).
    Vector3 _storedLocalPosition;

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class RectTransform;
    friend class SceneManager;

    Quaternion _localRotation;
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace engine
