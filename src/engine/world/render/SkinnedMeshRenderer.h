#pragma once
// SkinnedMeshRenderer: a renderer of an animated (skinned) mesh. Its `localBounds` (from
// Renderer) is the box used for culling; widening it keeps a partly off-screen animated mesh
// from being culled. `updateWhenOffscreen` is kept as state. Main thread only.
#include "engine/world/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    bool updateWhenOffscreen = false;

    SkinnedMeshRenderer() = default;
    const char* TypeName() const override { return "SkinnedMeshRenderer"; }
};

}  // namespace engine
