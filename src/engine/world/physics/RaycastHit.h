#pragma once
// RaycastHit: where a physics ray met a collider. `collider` is valid for the current frame
// (colliders are freed at frame end after their destruction).
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;

    Transform* GetTransform() const;
    GameObject* GetGameObject() const;
};

}  // namespace engine
