/*
 * Binds the canvas scaler for Lua. Both mode properties are read as integers and written through
 * ToEnum, which turns the number into the engine's enum before the Set method gets it. Scripts can
 * also call ComputeScaleFactor and Refresh themselves.
 */
#include "engine/ui/CanvasScaler.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// How a root canvas scales with the screen; every setter applies at once.
void CanvasScaler(lua_State* L) {
    using S = engine::CanvasScaler;
    // The property referencePixelsPerUnit is the one written straight to its member; the others
    // each go through a Set method.
    script::ClassBuilder<S, engine::UIBehaviour>(L, "CanvasScaler")
        // reflection-table field
        .Property("uiScaleMode", [](const S& s) { return static_cast<int>(s.uiScaleMode); },
                  [](S& s, int m) { s.SetUiScaleMode(ToEnum<S::ScaleMode>(m, 2, "CanvasScaler.ScaleMode")); })
        .Property("scaleFactor", &S::scaleFactor, &S::SetScaleFactor)
        .Property("referenceResolution", &S::referenceResolution, &S::SetReferenceResolution)
        .Property("screenMatchMode", [](const S& s) { return static_cast<int>(s.screenMatchMode); },
                  [](S& s, int m) { s.SetScreenMatchMode(ToEnum<S::ScreenMatchMode>(m, 2, "CanvasScaler.ScreenMatchMode")); })
        .Property("matchWidthOrHeight", &S::matchWidthOrHeight, &S::SetMatchWidthOrHeight)
        .Property("referencePixelsPerUnit", &S::referencePixelsPerUnit, &S::referencePixelsPerUnit)
        .Method("ComputeScaleFactor", &S::ComputeScaleFactor)
        .Method("Refresh", &S::Refresh);
    auto& classes = script::LuaRuntime::From(L).Classes();
    // Both tables run from 0 to 2, the same limit the two mode setters above give to ToEnum, so
    // they have to change together.
    classes.RegisterEnum("CanvasScaler.ScaleMode",
                         {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
    classes.RegisterEnum("CanvasScaler.ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
    Addable<S>();
}

}  // namespace host::bind
