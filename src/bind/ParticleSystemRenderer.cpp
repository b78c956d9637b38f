#include "engine/world/render/ParticleSystemRenderer.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// What a particle system draws with: the renderer's materials and sorting, nothing of its own.
void ParticleSystemRenderer(lua_State* L) {
    script::ClassBuilder<engine::ParticleSystemRenderer, engine::Renderer>(L, "ParticleSystemRenderer");
    Addable<engine::ParticleSystemRenderer>();
}

}  // namespace host::bind
