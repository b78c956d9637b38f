/*
 * Stores the points of a line and works out its width along the way. Both point accessors check
 * the index against the current count, so the count has to be set before points are written one by
 * one.
 */
#include "engine/world/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) { positions.resize(count < 0 ? 0 : static_cast<std::size_t>(count)); }

void LineRenderer::SetPosition(int index, Vector3 p) {
    // With 3 points, indices 0 to 2 pass and 3 is refused.
    if (index < 0 || index >= GetPositionCount()) {
        Log::Errorf("LineRenderer.SetPosition: index {} out of bounds (positionCount {}) on '{}'", index,
                    GetPositionCount(), GetName());
        return;
    }
    positions[static_cast<std::size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetPositionCount()) {
        Log::Errorf("LineRenderer.GetPosition: index {} out of bounds (positionCount {}) on '{}'", index,
                    GetPositionCount(), GetName());
        return Vector3::zero();
    }
    return positions[static_cast<std::size_t>(index)];
}

float LineRenderer::WidthAt(float t) const {
    // Widths 1 and 3 with a multiplier of 2 give 4 at t = 0.5.
    return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
}

}  // namespace engine
