/*
 * Shows scripts one result of a UI raycast as read-only fields taken from ScriptRaycastResult.
 * Validity is not stored: isValid looks up the gameObject handle on each read, so it is false
 * whenever that handle yields no object.
 */
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptRaycastResult.h"

namespace host::bind {

void RaycastResult(lua_State* L) {
    using R = ScriptRaycastResult;
    script::ClassBuilder<R>(L, "RaycastResult")
        .ReadOnly("gameObject", &R::gameObject)
        .ReadOnly("module", &R::module)
        .ReadOnly("distance", &R::distance)
        .ReadOnly("index", &R::index)
        .ReadOnly("depth", &R::depth)
        .ReadOnly("sortingOrder", &R::sortingOrder)
        .ReadOnly("sortingLayer", &R::sortingLayer)
        .ReadOnly("worldPosition", &R::worldPosition)
        .ReadOnly("worldNormal", &R::worldNormal)
        .ReadOnly("screenPosition", &R::screenPosition)
        .ReadOnly("isValid", [](const R& r) { return r.gameObject.Get() != nullptr; });
}

}  // namespace host::bind
