#pragma once
// Collider: the base of the 3-D shapes physics rays can hit. Only queries exist headless (no
// bodies, no contacts): Physics::Raycast tests every collider that is enabled on an active
// object in a scene, on a layer of the query's mask. A ray that starts inside a shape does not
// hit that shape. Shapes follow their object's transform at the time of the query.
//
// Every collider is listed, in creation order, while it exists; Physics walks that list.
// Ownership: a component. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/world/physics/RaycastHit.h"

namespace engine {

class Collider : public Component {
public:
    bool isTrigger = false;

    ~Collider() override;
    const char* TypeName() const override { return "Collider"; }

    // The object's layer.
    int GetLayer() const;
    // World-space axis-aligned box around the shape.
    virtual Bounds GetBounds() const = 0;
    // The nearest hit of `ray` (unit direction) within maxDistance; false when none.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    // Every existing collider, creation order (inactive and disabled ones included).
    static const std::vector<Collider*>& All();

protected:
    Collider();
};

}  // namespace engine
