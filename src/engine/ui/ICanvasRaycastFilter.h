#pragma once
// ICanvasRaycastFilter: a component that can veto a UI raycast hit at a screen point, on the
// hit graphic's object or on any of its parents (a polygon-shaped hit area, a mask).
#include "engine/math/Vector2.h"

namespace engine {

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // screenPoint in screen pixels; true keeps the hit.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

}  // namespace engine
