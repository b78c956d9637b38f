#pragma once
// MeshRenderer: a renderer of a static mesh. Headless it adds nothing to Renderer; the type
// exists so templates, layer walks and scripts can name it. Main thread only.
#include "engine/world/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    const char* TypeName() const override { return "MeshRenderer"; }
};

}  // namespace engine
