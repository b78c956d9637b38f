/*
 * Binds the engine's light component and its two enums to Lua. Scripts see the enums as integers,
 * which the setters convert back through ToEnum.
 */
#include "engine/world/render/Light.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Light(lua_State* L) {
    using Li = engine::Light;
    auto& classes = script::LuaRuntime::From(L).Classes();
    // These numbers must match the engine's enumerators, because the type property casts between
    // the two. The 3 given to ToEnum below is the last value here, so a new entry means changing
    // both.
    classes.RegisterEnum("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}, {"Area", 3}});
    // Tied in the same way to the limit 2 in the shadows setter.
    classes.RegisterEnum("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    script::ClassBuilder<Li, engine::Component>(L, "Light")
        // reflection-table field
        .Property("type", [](const Li& l) { return static_cast<int>(l.type); }, [](Li& l, int t) { l.type = ToEnum<engine::LightType>(t, 3, "LightType"); })
        .Property("color", &Li::color, &Li::color)
        .Property("intensity", &Li::intensity, &Li::intensity)
        .Property("range", &Li::range, &Li::range)
        .Property("spotAngle", &Li::spotAngle, &Li::spotAngle)
        .Property("shadows", [](const Li& l) { return static_cast<int>(l.shadows); }, [](Li& l, int s) { l.shadows = ToEnum<engine::LightShadows>(s, 2, "LightShadows"); })
        .Property("shadowStrength", &Li::shadowStrength, &Li::shadowStrength)
        .Property("cullingMask", &Li::cullingMask, &Li::cullingMask);
    Addable<Li>();
}

}  // namespace host::bind
