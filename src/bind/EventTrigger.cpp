/*
 * Exposes the engine's event trigger to Lua, so that scripts can attach functions to UI events and
 * also raise those events themselves. AddTrigger returns a listener id, and RemoveTrigger needs
 * that id together with the same event type. GetTriggerEvent hands out the event of an existing
 * entry instead. These methods work on the trigger's own list of entries, which ClearTriggers
 * empties.
 */
#include "engine/ui/EventTrigger.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"

namespace host::bind {

void EventTrigger(lua_State* L) {
    using E = engine::EventTrigger;
    using T = engine::EventTriggerType;
    script::ClassRegistry& reg = script::LuaRuntime::From(L).Classes();
    // AddTrigger casts a script's number straight to the C++ enum, and the lookups compare it with
    // eventID, so these values must equal the C++ enumerators. A new event type needs a row here,
    // and one placed after Cancel also needs a new upper bound in AddTrigger.
    reg.RegisterEnum("EventTriggerType",
                     {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                      {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7}, {"UpdateSelected", 8},
                      {"Select", 9}, {"Deselect", 10}, {"Move", 11}, {"InitializePotentialDrag", 12},
                      {"BeginDrag", 13}, {"EndDrag", 14}, {"Submit", 15}, {"Cancel", 16}});
    script::ClassBuilder<E, engine::UIBehaviour>(L, "EventTrigger")
        // A script callback for one event type; it receives a copy of the event data.
        .Method("AddTrigger", [](E& e, int type, script::ScriptFunction fn) {
            // Checked before the cast, so that no entry is made for a type outside the enum: with
            // Cancel at 16, both -1 and 17 throw.
            if (type < 0 || type > static_cast<int>(T::Cancel)) throw std::out_of_range("unknown event type " + std::to_string(type));
            // A bad function fails here, at the script's own call, rather than later when the
            // event fires.
            if (!fn.IsValid()) throw std::invalid_argument("AddTrigger needs a function");
            // The lambda holds its own copy of fn, because the listener outlives this call.
            return static_cast<lua_Integer>(e.AddTrigger(static_cast<T>(type), [fn](engine::BaseEventData* d) {
                script::detail::InvokeScript<void>(fn, ScriptArg(d));
            }));
        })
        .Method("RemoveTrigger", [](E& e, int type, lua_Integer id) {
            // Several entries can have the same type, so a matching entry that does not know the
            // id does not end the search. RemoveListener is tried only on entries of the right
            // type. The entry itself stays in the list even when its last listener is gone, so
            // GetTriggerEvent can still find it.
            for (auto& entry : e.triggers)
                if (static_cast<int>(entry.eventID) == type && entry.callback.RemoveListener(static_cast<engine::ListenerId>(id)))
                    return true;
            return false;
        })
        .Method("ClearTriggers", [](E& e) { e.triggers.clear(); })
        // The event of the first entry for that type (nil when there is none): its listeners
        // receive copies of the event data, like AddTrigger's callbacks.
        .Method("GetTriggerEvent", [](E& e, int type) -> std::unique_ptr<UIEvent<engine::BaseEventData*>> {
            // Iterating by reference matters: the script event is built on the stored entry's
            // callback, not on a loop copy that would vanish on return.
            for (auto& entry : e.triggers)
                if (static_cast<int>(entry.eventID) == type) return ScriptEvent(e, entry.callback);
            return nullptr;
        })
        // The handlers the event system calls, for scripts that drive a trigger themselves.
        .Method("OnPointerEnter", EventHandler(&E::OnPointerEnter))
        .Method("OnPointerExit", EventHandler(&E::OnPointerExit))
        .Method("OnPointerDown", EventHandler(&E::OnPointerDown))
        .Method("OnPointerUp", EventHandler(&E::OnPointerUp))
        .Method("OnPointerClick", EventHandler(&E::OnPointerClick))
        .Method("OnInitializePotentialDrag", EventHandler(&E::OnInitializePotentialDrag))
        .Method("OnBeginDrag", EventHandler(&E::OnBeginDrag))
        .Method("OnDrag", EventHandler(&E::OnDrag))
        .Method("OnEndDrag", EventHandler(&E::OnEndDrag))
        .Method("OnDrop", EventHandler(&E::OnDrop))
        .Method("OnScroll", EventHandler(&E::OnScroll))
        .Method("OnUpdateSelected", EventHandler(&E::OnUpdateSelected))
        .Method("OnSelect", EventHandler(&E::OnSelect))
        .Method("OnDeselect", EventHandler(&E::OnDeselect))
        .Method("OnSubmit", EventHandler(&E::OnSubmit))
        .Method("OnCancel", EventHandler(&E::OnCancel));
    Addable<engine::EventTrigger>();
}

}  // namespace host::bind
