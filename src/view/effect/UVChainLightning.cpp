#include "view/effect/UVChainLightning.h"

#include "engine/math/Random.h"
#include "engine/world/render/LineRenderer.h"

namespace host {

void UVChainLightning::UpdatePos(engine::LineRenderer* lr, engine::Vector3 startPos, engine::Vector3 endPos) const {
    if (!lr) return;
    lr->SetPositionCount(3);
    lr->SetPosition(0, startPos);
    // One draw per axis, in x, y, z order, so a seeded run bends the same way.
    const float x = (engine::Random::Value() - 0.5f) * displacement;
    const float y = (engine::Random::Value() - 0.5f) * displacement;
    const float z = (engine::Random::Value() - 0.5f) * displacement;
    lr->SetPosition(1, (startPos + endPos) * 0.5f + engine::Vector3(x, y, z));
    lr->SetPosition(2, endPos);
}

}  // namespace host
