#pragma once
// UIPolygonCollider: an invisible UI hit area shaped by the PolygonCollider2D on the same
// object. It builds no geometry at all (it draws nothing), and a raycast at a screen point is
// valid exactly when that polygon contains the point, taken as a world point as it is (on an
// overlay canvas world units are screen pixels). Without a polygon nothing is hit.
// Ownership: owned by its GameObject; the polygon is a handle found on first use.
// Threading: main thread only.
#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/world/physics/PolygonCollider2D.h"

namespace host {

class UIPolygonCollider : public engine::Image {
public:
    UIPolygonCollider() { useLegacyMeshGeneration = true; }
    const char* TypeName() const override { return "UIPolygonCollider"; }

    engine::PolygonCollider2D* GetPolygon() const;
    bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
    void OnFillVBO(std::vector<engine::UIVertex>& vbo) override { vbo.clear(); }

private:
    mutable engine::ObjectRef<engine::PolygonCollider2D> _polygon;
};

}  // namespace host
