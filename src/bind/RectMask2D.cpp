#include "engine/ui/RectMask2D.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// A rectangular mask for a scroll view's viewport; scripts add it (go:AddComponent(RectMask2D)).
void RectMask2D(lua_State* L) {
    using M = engine::RectMask2D;
    script::ClassBuilder<M, engine::UIBehaviour>(L, "RectMask2D");
    Addable<M>();
}

}  // namespace host::bind
