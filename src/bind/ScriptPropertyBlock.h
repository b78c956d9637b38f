#pragma once
// ScriptPropertyBlock: a material property block that scripts create and fill
// ("MaterialPropertyBlock"). The engine's block is a plain value; scripts hold objects, so this
// wraps one. Owned by the script that made it (deleted when collected); renderers copy it in
// and out (Renderer.GetPropertyBlock / SetPropertyBlock). Main thread only.
#include "engine/core/Object.h"
#include "engine/world/render/MaterialPropertyBlock.h"

namespace host {

class ScriptPropertyBlock final : public engine::Object {
public:
    engine::MaterialPropertyBlock block;
    const char* TypeName() const override { return "MaterialPropertyBlock"; }
};

}  // namespace host
