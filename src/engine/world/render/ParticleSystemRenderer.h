#pragma once
// ParticleSystemRenderer: the renderer that goes with a ParticleSystem on the same object, so
// that layer and material walks over renderers reach effects too. Templates carry both
// components; the particle system does not add one itself. Main thread only.
#include "engine/world/render/Renderer.h"

namespace engine {

class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer() = default;
    const char* TypeName() const override { return "ParticleSystemRenderer"; }
};

}  // namespace engine
