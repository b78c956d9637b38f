#pragma once
// RectMask2D: clips the UI below it to its own rectangle (a scroll view's viewport). Clipping
// is state the rest of the toolkit acts on (the renderer draws each graphic inside its clip
// rect):
// - raycasts: a point outside the rectangle (edges as the raycaster's: minimum in, maximum
//   out) hits no graphic below the mask (it is an ICanvasRaycastFilter, which
//   Graphic::Raycast consults up the parent chain);
// - culling: at every canvas update, after layout and before graphics rebuild, each maskable
//   graphic whose nearest enclosing mask is this one is given the clip rectangle (this
//   rectangle cut by every enclosing mask's) and is culled when its own rectangle does not
//   overlap it; touching edges do not overlap. The raycaster skips culled graphics. A graphic
//   that leaves every mask (re-parented, mask disabled) is unclipped at the next update.
// Rectangles are world-space axis-aligned boxes of the rect transforms' corners (screen
// pixels under an overlay canvas). Ownership: owned by its GameObject. Main thread only.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D final : public UIBehaviour, public ICanvasRaycastFilter {
public:
    RectMask2D() = default;
    const char* TypeName() const override { return "RectMask2D"; }

    // This mask's rectangle cut by the rectangles of the enabled masks above it.
    Rect GetClipRect() const;
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;

    // Clips and culls under every enabled mask (the canvas update calls it).
    static void PerformClipping();
    // The world-space box of a rect transform's corners.
    static Rect WorldRect(const RectTransform* rect);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
