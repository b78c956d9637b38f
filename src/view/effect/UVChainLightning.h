#pragma once
// UVChainLightning: bends a line into a flickering lightning bolt. Each UpdatePos gives the
// line three points: the start, the midpoint pushed by a fresh random offset on each axis
// (uniform in [-displacement/2, displacement/2], from engine::Random), and the end. Called
// every frame (RibbonEffect does), the bolt jitters.
// Ownership: a component; the line is the caller's. Main thread only.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class LineRenderer;
}

namespace host {

class UVChainLightning : public engine::Component {
public:
    static constexpr float kDefaultDisplacement = 15.0f;

    // Serialized: the full range of the middle point's offset on each axis.
    float displacement = kDefaultDisplacement;

    const char* TypeName() const override { return "UVChainLightning"; }

    // Null does nothing.
    void UpdatePos(engine::LineRenderer* lr, engine::Vector3 startPos, engine::Vector3 endPos) const;
};

}  // namespace host
