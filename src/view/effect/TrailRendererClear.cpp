/*
 * Collects the trail renderers once in Awake; Clear goes through their handles and skips those
 * destroyed since, so it can be called repeatedly.
 */
#include "view/effect/TrailRendererClear.h"

#include "engine/core/GameObject.h"
#include "engine/world/render/TrailRenderer.h"

namespace host {

void TrailRendererClear::Awake() {
    for (engine::TrailRenderer* t : GetGameObject()->GetComponentsInChildren<engine::TrailRenderer>(true))
        _renderers.emplace_back(t);
}

void TrailRendererClear::Clear() {
    for (const auto& ref : _renderers)
        if (engine::TrailRenderer* t = ref.Get()) t->Clear();
}

}  // namespace host
