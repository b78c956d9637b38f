#pragma once
// PolygonCollider2D: a 2-D polygon (`points`, local space, shifted by `offset`) on its
// object's local XY plane, for contains-point tests such as hit areas of UI controls.
// OverlapPoint takes a world point: it is carried along world Z onto the object's plane and
// tested there (even-odd rule, so a self-crossing outline leaves holes). Fewer than three
// points contain nothing. FindAt asks every such collider.
// Ownership: a component. Main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

class PolygonCollider2D : public Component {
public:
    std::vector<Vector2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Vector2 offset;
    bool isTrigger = false;

    PolygonCollider2D();
    ~PolygonCollider2D() override;
    const char* TypeName() const override { return "PolygonCollider2D"; }

    int GetPointCount() const { return static_cast<int>(points.size()); }
    // World point inside the polygon? False when disabled or inactive.
    bool OverlapPoint(Vector2 worldPoint) const;
    // A point of the object's local XY plane inside the outline (points + offset)? Ignores the
    // enabled state.
    bool ContainsLocal(Vector2 localPoint) const;

    // The first enabled, active polygon (creation order) on a layer of the mask containing
    // the point, or null.
    static PolygonCollider2D* FindAt(Vector2 worldPoint, int layerMask = -1);
};

}  // namespace engine
