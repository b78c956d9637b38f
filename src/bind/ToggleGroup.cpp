/*
 * Binds the group that toggles join.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void ToggleGroup(lua_State* L) {
    using G = engine::ToggleGroup;
    // SetAllTogglesOff notifies unless the script passes false; nil or no argument counts as true.
    // The three methods that name a toggle take it by reference, so the pointer handed to the
    // group is not null.
    script::ClassBuilder<G, engine::UIBehaviour>(L, "ToggleGroup")
        .Property("allowSwitchOff", &G::allowSwitchOff, &G::allowSwitchOff)
        .Method("AnyTogglesOn", &G::AnyTogglesOn)
        .Method("ActiveToggles", &G::ActiveToggles)
        .Method("SetAllTogglesOff", [](G& g, std::optional<bool> send) { g.SetAllTogglesOff(send.value_or(true)); })
        .Method("NotifyToggleOn", [](G& g, engine::Toggle& t) { g.NotifyToggleOn(&t); })
        .Method("RegisterToggle", [](G& g, engine::Toggle& t) { g.RegisterToggle(&t); })
        .Method("UnregisterToggle", [](G& g, engine::Toggle& t) { g.UnregisterToggle(&t); });
    Addable<engine::ToggleGroup>();
}

}  // namespace host::bind
