#pragma once
// BoxCollider: a box of `size` around `center`, both in the object's local space (so the box
// turns and scales with its transform). Main thread only.
#include "engine/world/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    BoxCollider() = default;
    const char* TypeName() const override { return "BoxCollider"; }

    Bounds GetBounds() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
