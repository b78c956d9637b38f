#pragma once
// GraphicRaycaster: finds the graphics of its canvas under a screen point. Put it on the
// canvas object; the event system asks every enabled raycaster.
//
// A graphic is hit when it is enabled on an active object, has raycastTarget, belongs to this
// canvas (its nearest enabled canvas), is not culled by a RectMask2D, its rect contains the point, it faces the screen (when
// ignoreReversedGraphics), and Graphic::Raycast accepts the point (canvas groups that block
// raycasts, ICanvasRaycastFilter components). Results carry the graphic's depth: its position
// in a pre-order walk of the root canvas's hierarchy, so later siblings and children are on
// top. Results are appended; EventSystem::RaycastAll sorts them.
// Ownership: owned by its GameObject. Threading: main thread only.
#include <vector>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public UIBehaviour {
public:
    // Serialized.
    bool ignoreReversedGraphics = true;

    GraphicRaycaster() = default;
    const char* TypeName() const override { return "GraphicRaycaster"; }

    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList);
    Canvas* GetCanvas() const;
    int SortOrderPriority() const;

    // Enabled raycasters, in the order they were enabled.
    static std::vector<GraphicRaycaster*> All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
