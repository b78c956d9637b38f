/*
 * Exposes the game's event trigger listener to Lua in two directions. Scripts store a callback per
 * event through write-only properties, and they can run the C++ handlers themselves through the
 * relays. Get takes a game object and returns what the C++ Get gives for it.
 */
#include "view/widget/EventTriggerListener.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"

namespace host::bind {
namespace {

using L_ = host::EventTriggerListener;
using Delegate = L_::VoidDelegate;

// A script may call a relay with an event it got (a copy) or with nil (an empty event).
template <class E, void (L_::*Handler)(E&)>
void Relay(L_& l, E* e) {
    // The handler takes a reference, so nil needs a real object to bind to. Whatever the handler
    // writes into blank is lost on return, while changes to a passed event stay in that event.
    E blank;
    (l.*Handler)(e ? *e : blank);
}

// With the member pointer as a template argument, each field gets its own plain setter function.
// An assignment replaces the former callback, so a field holds one delegate at a time.
template <Delegate L_::*Field>
void SetCallback(L_& l, Delegate d) {
    l.*Field = std::move(d);
}

}  // namespace

void EventTriggerListener(lua_State* L) {
    using P = engine::PointerEventData;
    using B = engine::BaseEventData;
    // Case tells the two groups apart: OnSelect runs the handler, onSelect stores a callback.
    script::ClassBuilder<L_, engine::EventTrigger>(L, "EventTriggerListener")
        .Static("Get", [](engine::GameObject& go) { return L_::Get(go); })
        .Method("OnPointerClick", &Relay<P, &L_::OnPointerClick>)
        .Method("OnPointerDown", &Relay<P, &L_::OnPointerDown>)
        .Method("OnPointerEnter", &Relay<P, &L_::OnPointerEnter>)
        .Method("OnPointerExit", &Relay<P, &L_::OnPointerExit>)
        .Method("OnPointerUp", &Relay<P, &L_::OnPointerUp>)
        .Method("OnSelect", &Relay<B, &L_::OnSelect>)
        .Method("OnUpdateSelected", &Relay<B, &L_::OnUpdateSelected>)
        .Method("OnBeginDrag", &Relay<P, &L_::OnBeginDrag>)
        .Method("OnDrag", &Relay<P, &L_::OnDrag>)
        .Method("OnEndDrag", &Relay<P, &L_::OnEndDrag>)
        .WriteOnly("onClick", &SetCallback<&L_::onClick>)
        .WriteOnly("onDown", &SetCallback<&L_::onDown>)
        .WriteOnly("onEnter", &SetCallback<&L_::onEnter>)
        .WriteOnly("onExit", &SetCallback<&L_::onExit>)
        .WriteOnly("onUp", &SetCallback<&L_::onUp>)
        .WriteOnly("onSelect", &SetCallback<&L_::onSelect>)
        .WriteOnly("onUpdateSelect", &SetCallback<&L_::onUpdateSelect>)
        .WriteOnly("onBeginDrag", &SetCallback<&L_::onBeginDrag>)
        .WriteOnly("onDrag", &SetCallback<&L_::onDrag>)
        .WriteOnly("onEndDrag", &SetCallback<&L_::onEndDrag>);
    Addable<host::EventTriggerListener>();
}

}  // namespace host::bind
