#include "res/LayerUtil.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/platform/Log.h"
#include "engine/world/render/Renderer.h"

namespace host {

void LayerUtil::InitLayer() {
    DefaultLayer = engine::Layers::NameToLayer("Default");
    HideLayer = engine::Layers::NameToLayer("Hide");
    // An unknown name is -1; the shift then wraps to bit 31, as the mask has always done.
    auto bit = [](int layer) { return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u)); };
    TerrainRaycastLayer = bit(engine::Layers::NameToLayer("Floor")) | bit(engine::Layers::NameToLayer("Terrain"));
}

bool LayerUtil::_SetLayer(engine::GameObject* o, int layer) {
    try {
        o->SetLayer(layer);
        return true;
    } catch (const std::invalid_argument& e) {
        // One line per walk: the same refusal would repeat for every renderer below.
        engine::Log::Errorf("Layer {} for '{}' refused: {}", layer, o->name, e.what());
        return false;
    }
}

void LayerUtil::SetRenderersLayer(engine::GameObject* root, int layer) {
    if (!root) return;
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true))
        if (!_SetLayer(r->GetGameObject(), layer)) return;
}

void LayerUtil::ShowGameObject(engine::GameObject* o) {
    if (o && _SetLayer(o, DefaultLayer)) SetRenderersLayer(o, DefaultLayer);
}

void LayerUtil::HideGameObject(engine::GameObject* o) {
    if (o && _SetLayer(o, HideLayer)) SetRenderersLayer(o, HideLayer);
}

}  // namespace host
