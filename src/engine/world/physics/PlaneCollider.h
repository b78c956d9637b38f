#pragma once
// PlaneCollider: flat ground through its object's position, facing the object's up axis.
// `size` (local x by local z, scaled with the transform) bounds it; a size of 0 on either
// axis makes it infinite. Only its upper side is solid: rays from below pass through, as
// they do through a one-sided ground mesh. Main thread only.
#include "engine/math/Vector2.h"
#include "engine/world/physics/Collider.h"

namespace engine {

class PlaneCollider : public Collider {
public:
    Vector2 size;  // (0, 0): infinite

    PlaneCollider() = default;
    const char* TypeName() const override { return "PlaneCollider"; }

    bool IsInfinite() const { return size.x == 0 || size.y == 0; }
    // Infinite planes report a very large flat box.
    Bounds GetBounds() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace engine
