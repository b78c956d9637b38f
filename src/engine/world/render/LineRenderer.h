#pragma once
// LineRenderer: a polyline through `positions` with widths and colours along it. Headless,
// the points are the state scripts and tests read back. SetPosition outside the point count
// logs an error and changes nothing; SetPositionCount grows with zero points or truncates.
// Main thread only.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/world/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float startWidth = 1;
    float endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    LineRenderer() = default;
    const char* TypeName() const override { return "LineRenderer"; }

    int GetPositionCount() const { return static_cast<int>(positions.size()); }
    // Negative counts are treated as 0.
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 p);
    // The point, or zero (with an error) outside the count.
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // The width at a fraction 0..1 along the line (linear between start and end, times the
    // multiplier).
    float WidthAt(float t) const;
};

}  // namespace engine
