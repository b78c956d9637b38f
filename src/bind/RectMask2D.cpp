#include "engine/ui/RectMask2D.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A rectangular mask for a scroll view's viewport; scripts add it (go:AddComponent(RectMask2D)).
// canvasRect is the clipping rectangle in world space; IsRaycastLocationValid(screen point)
// tells whether a touch there reaches the masked content.
void RectMask2D(lua_State* L) {
    using M = engine::RectMask2D;
    script::ClassBuilder<M, engine::UIBehaviour>(L, "RectMask2D")
        .ReadOnly("canvasRect", &M::GetClipRect)
        .Method("IsRaycastLocationValid", &M::IsRaycastLocationValid);
    Addable<M>();
}

}  // namespace host::bind
