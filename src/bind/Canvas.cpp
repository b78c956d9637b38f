/*
 * Binds the UI canvas for Lua, with its render mode passed as an integer. The property renderOrder
 * is read-only and comes from GetEffectiveSortingOrder, while sortingOrder reads and writes the
 * stored field, so a script may see different numbers in the two.
 */
#include "engine/ui/Canvas.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Canvas(lua_State* L) {
    using C = engine::Canvas;
    script::LuaRuntime::From(L).Classes().RegisterEnum(
        "RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
    // The 2 given to ToEnum is the highest value in the RenderMode table above, so a mode added
    // there needs this limit raised as well.
    script::ClassBuilder<C, engine::UIBehaviour>(L, "Canvas")
        .Property("renderMode", [](const C& c) { return static_cast<int>(c.renderMode); },
                  [](C& c, int m) { c.renderMode = ToEnum<engine::RenderMode>(m, 2, "RenderMode"); })
        .Property("referencePixelsPerUnit", &C::referencePixelsPerUnit, &C::referencePixelsPerUnit)
        .ReadOnly("renderOrder", &C::GetEffectiveSortingOrder)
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
