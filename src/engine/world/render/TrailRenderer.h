#pragma once
// TrailRenderer: a trail behind a moving object. While `emitting`, each LateUpdate appends
// the object's world position once it moved `minVertexDistance` from the last point (the
// first point always); points older than `time` seconds (scaled time) drop off. Clear()
// removes every point at once. Headless the points are only state, for tests and scripts.
// Main thread only.
#include <deque>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/world/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    float time = 5;
    bool emitting = true;
    float minVertexDistance = 0.1f;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool autodestruct = false;

    TrailRenderer() = default;
    const char* TypeName() const override { return "TrailRenderer"; }

    void Clear() { _points.clear(); }
    int GetPositionCount() const { return static_cast<int>(_points.size()); }
    // Oldest first; zero outside the count.
    Vector3 GetPosition(int index) const;
    // Adds a point now, whatever the distance to the last one.
    void AddPosition(Vector3 p);

protected:
    void OnDisable() override { _points.clear(); }
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        double stamp;
    };
    void _Expire();
    std::deque<Point> _points;
    bool _hadPoints = false;
};

}  // namespace engine
