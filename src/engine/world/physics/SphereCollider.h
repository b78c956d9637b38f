#pragma once
// SphereCollider: a sphere of `radius` around `center` (local space); the radius scales with
// the largest axis of the object's world scale. Main thread only.
#include "engine/world/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    SphereCollider() = default;
    const char* TypeName() const override { return "SphereCollider"; }

    Vector3 GetWorldCenter() const;
    float GetWorldRadius() const;
    Bounds GetBounds() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
