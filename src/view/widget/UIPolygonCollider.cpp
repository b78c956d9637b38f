/*
 * Finds the hit polygon on first need and answers raycasts by asking it about the point.
 */
#include "view/widget/UIPolygonCollider.h"

#include "engine/core/GameObject.h"

namespace host {

engine::PolygonCollider2D* UIPolygonCollider::GetPolygon() const {
    // A failed lookup is not remembered, so a polygon added later is still found.
    if (!_polygon.Get())
        if (engine::GameObject* go = GetGameObject()) _polygon = go->GetComponent<engine::PolygonCollider2D>();
    return _polygon.Get();
}

bool UIPolygonCollider::IsRaycastLocationValid(engine::Vector2 screenPoint) const {
    engine::PolygonCollider2D* p = GetPolygon();
    return p && p->OverlapPoint(screenPoint);
}

}  // namespace host
