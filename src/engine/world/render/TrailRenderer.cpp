#include "engine/world/render/TrailRenderer.h"

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Far more points than any trail needs; keeps a zero-distance trail from growing without end.
constexpr std::size_t kMaxPoints = 4096;
}  // namespace

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= GetPositionCount()) return Vector3::zero();
    return _points[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::AddPosition(Vector3 p) {
    _points.push_back({p, Time::time});
    if (_points.size() > kMaxPoints) _points.pop_front();
    _hadPoints = true;
}

void TrailRenderer::_Expire() {
    double cutoff = Time::time - static_cast<double>(time);
    while (!_points.empty() && _points.front().stamp < cutoff) _points.pop_front();
}

void TrailRenderer::LateUpdate() {
    _Expire();
    if (emitting) {
        Vector3 p = GetTransform()->GetPosition();
        if (_points.empty() || Vector3::Distance(_points.back().position, p) >= minVertexDistance) AddPosition(p);
    }
    // A trail that ran out of points after having some goes with its object when asked to.
    if (autodestruct && _hadPoints && _points.empty()) Destroy(GetGameObject());
}

}  // namespace engine
