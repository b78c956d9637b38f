/*
 * Binds a component that reports pointer presses and releases to script callbacks. Get takes a
 * game object, and the callbacks can be assigned but not read back.
 */
#include "view/widget/UpDownEventTrigger.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"

namespace host::bind {

void UpDownEventTrigger(lua_State* L) {
    using U = host::UpDownEventTrigger;
    using P = engine::PointerEventData;
    // A script may pass an event it got (a copy) or nil (an empty event).
    script::ClassBuilder<U, engine::UIBehaviour>(L, "UpDownEventTrigger")
        .Static("Get", [](engine::GameObject& go) { return U::Get(go); })
        .Method("OnPointerDown", [](U& u, P* e) {
            // The handler takes a reference, so nil needs a real object to stand in. It lives only
            // for this call.
            P blank;
            u.OnPointerDown(e ? *e : blank);
        })
        .Method("OnPointerUp", [](U& u, P* e) {
            P blank;
            u.OnPointerUp(e ? *e : blank);
        })
        .WriteOnly("onDown", [](U& u, U::VoidDelegate d) { u.onDown = std::move(d); })
        .WriteOnly("onUp", [](U& u, U::VoidDelegate d) { u.onUp = std::move(d); });
    Addable<host::UpDownEventTrigger>();
}

}  // namespace host::bind
