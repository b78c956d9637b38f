#include "res/LayerUtil.h"

#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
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

namespace {

// Whether a component is a renderer, remembered per dynamic type: the walk runs on every
// pooled spawn, and a dynamic_cast per component would cost more than the rest of it.
bool IsRenderer(const engine::Component* c) {
    static std::vector<std::pair<const std::type_info*, bool>> known;  // main thread only
    const std::type_info* type = &typeid(*c);
    for (const auto& [t, isRenderer] : known)
        if (t == type) return isRenderer;
    const bool isRenderer = dynamic_cast<const engine::Renderer*>(c) != nullptr;
    known.emplace_back(type, isRenderer);
    return isRenderer;
}

bool HasRenderer(const engine::GameObject* o) {
    const auto& components = o->Components();
    for (std::size_t i = 1; i < components.size(); ++i)  // [0] is the Transform
        if (IsRenderer(components[i])) return true;
    return false;
}

// False once the engine refused the layer (the rest of the walk would be refused too).
bool SetRenderersLayerBelow(engine::GameObject* o, int layer, bool (*set)(engine::GameObject*, int)) {
    if (HasRenderer(o) && o->GetLayer() != layer && !set(o, layer)) return false;
    for (engine::Transform* child : o->GetTransform()->Children())
        if (!SetRenderersLayerBelow(child->GetGameObject(), layer, set)) return false;
    return true;
}

}  // namespace

void LayerUtil::SetRenderersLayer(engine::GameObject* root, int layer) {
    if (root) SetRenderersLayerBelow(root, layer, &LayerUtil::_SetLayer);
}

void LayerUtil::ShowGameObject(engine::GameObject* o) {
    if (o && _SetLayer(o, DefaultLayer)) SetRenderersLayer(o, DefaultLayer);
}

void LayerUtil::HideGameObject(engine::GameObject* o) {
    if (o && _SetLayer(o, HideLayer)) SetRenderersLayer(o, HideLayer);
}

}  // namespace host
