#pragma once
// ScriptRaycastResult: a UI raycast result as scripts keep it ("RaycastResult"), a value type.
// The object and the raycaster are handles, so a result held past them reads nil.
#include "engine/core/ObjectRef.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RaycastResult.h"
#include "script/lua/ValueTypeTraits.h"

namespace host {

struct ScriptRaycastResult {
    engine::ObjectRef<engine::GameObject> gameObject;
    engine::ObjectRef<engine::GraphicRaycaster> module;
    float distance = 0;
    int index = 0;
    int depth = 0;
    int sortingOrder = 0;
    int sortingLayer = 0;
    engine::Vector3 worldPosition;
    engine::Vector3 worldNormal;
    engine::Vector2 screenPosition;

    static ScriptRaycastResult From(const engine::RaycastResult& r) {
        return {r.gameObject, r.module, r.distance, r.index, r.depth, r.sortingOrder, r.sortingLayer,
                r.worldPosition, r.worldNormal, r.screenPosition};
    }
    static std::vector<ScriptRaycastResult> From(const std::vector<engine::RaycastResult>& all) {
        std::vector<ScriptRaycastResult> out;
        out.reserve(all.size());
        for (const engine::RaycastResult& r : all) out.push_back(From(r));
        return out;
    }
};

}  // namespace host

namespace script {
GH_SCRIPT_VALUE_TYPE(host::ScriptRaycastResult);
}
