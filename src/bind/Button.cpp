/*
 * Binds the UI button for Lua on top of Selectable. Scripts can read onClick, built by ScriptEvent
 * from the button and its event, but cannot assign another event to it.
 */
#include "engine/ui/Button.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Button(lua_State* L) {
    using B = engine::Button;
    script::ClassBuilder<B, engine::Selectable>(L, "Button")
        .ReadOnly("onClick", [](B& b) { return ScriptEvent(b, b.onClick); })
        .Method("Press", &B::Press)
        .Method("OnPointerClick", EventHandler(&B::OnPointerClick))
        .Method("OnSubmit", EventHandler(&B::OnSubmit));
    Addable<engine::Button>();
}

}  // namespace host::bind
