#pragma once
// Instantiate: deep copies of object hierarchies, from a template or from any live object.
//
// The copy gets the original's names (the root's name gains the suffix "(Clone)"), own active
// flags, layers, local transforms and components. Components are created through their
// registered type and get the serialized fields of the original: references to objects and
// components inside the copied hierarchy point at their copies, references outside it keep
// their target, and assets are shared. Components of unregistered types are skipped with a
// warning. The copy lands at the root of the current creation scene (or under `parent`,
// keeping its local values). Only when the whole copy exists do Awake and OnEnable run for its
// active parts, parent first and in pre-order; inactive parts get theirs on first activation.
//
// A null or destroyed original gives null and a log error. Main thread only.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Component;
class GameObject;
class Template;
class Transform;

inline constexpr const char* kCloneSuffix = "(Clone)";

GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
// Places the copy's root at a world position and rotation.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Copies the component's whole object and returns the copy's counterpart component.
Component* InstantiateComponent(const Component* original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) requires(!std::is_same_v<T, GameObject>) {
    return static_cast<T*>(InstantiateComponent(component, parent));
}

// The building block: copies `original` without running any callback. keepName leaves the
// root's name as it is; initialize=false leaves InitializeHierarchy to the caller (a scene
// source, whose scene initialises every root after it is filled). Returns null on failure.
class CloneMap;
struct CloneOptions {
    Transform* parent = nullptr;
    bool keepName = false;
    bool initialize = true;
    CloneMap* mapOut = nullptr;  // receives originals -> copies when set
};
GameObject* CloneHierarchy(const GameObject* original, const CloneOptions& options);
// Several roots copied as one set: references between them are remapped too (a scene's
// roots). Every root goes under options.parent (or to the scene root) in order.
std::vector<GameObject*> CloneHierarchies(const std::vector<GameObject*>& originals, const CloneOptions& options);

}  // namespace engine
