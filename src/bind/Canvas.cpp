#include "engine/ui/Canvas.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Canvas(lua_State* L) {
    using C = engine::Canvas;
    script::ClassBuilder<C, engine::UIBehaviour>(L, "Canvas")
        .Property("sortingOrder", &C::sortingOrder, &C::sortingOrder)
        .Property("overrideSorting", &C::overrideSorting, &C::overrideSorting)
        .Property("pixelPerfect", &C::pixelPerfect, &C::pixelPerfect)
        .Property("planeDistance", &C::planeDistance, &C::planeDistance)
        .Property("sortingLayerName", &C::sortingLayerName, &C::sortingLayerName)
        .Property("scaleFactor", &C::GetScaleFactor, &C::SetScaleFactor)
        .ReadOnly("isRootCanvas", &C::IsRootCanvas)
        .ReadOnly("rootCanvas", [](C& c) { return c.GetRootCanvas(); })
        .Static("ForceUpdateCanvases", &C::ForceUpdateCanvases);
    Addable<engine::Canvas>();
}

}  // namespace host::bind
