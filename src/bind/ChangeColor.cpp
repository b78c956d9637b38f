/*
 * Exposes the colour and fade operations of ChangeColor to Lua as direct member calls. It binds
 * methods alone, so the component's current colour cannot be read as a property here.
 */
#include "view/effect/ChangeColor.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void ChangeColor(lua_State* L) {
    using C = host::ChangeColor;
    script::ClassBuilder<C, engine::Component>(L, "ChangeColor")
        .Method("Hit", &C::Hit)
        .Method("SetColor", &C::SetColor)
        .Method("Fadeout", &C::Fadeout)
        .Method("Fadein", &C::Fadein)
        .Method("SetDefaultAlpha", &C::SetDefaultAlpha)
        .Method("SetAlpha", &C::SetAlpha)
        .Method("RestoreAlpha", &C::RestoreAlpha);
    Addable<C>();
}

}  // namespace host::bind
