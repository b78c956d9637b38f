/*
 * Exposes the engine's event system to Lua: its settings, the current selection, pointer tests and
 * raycasts. Scripts reach the active instance through the static current and call the rest on it.
 * Raycast hits are collected in a C++ vector and converted to script values before they are
 * returned.
 */
#include "engine/ui/EventSystem.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"
#include "bind/ScriptRaycastResult.h"

namespace host::bind {

void EventSystem(lua_State* L) {
    using E = engine::EventSystem;
    // The first three properties read and write the fields directly, with no setter in between.
    // IsPointerOverGameObject called without an id passes -1.
    script::ClassBuilder<E, engine::UIBehaviour>(L, "EventSystem")
        .Property("pixelDragThreshold", &E::pixelDragThreshold, &E::pixelDragThreshold)
        .Property("sendNavigationEvents", &E::sendNavigationEvents, &E::sendNavigationEvents)
        .Property("firstSelectedGameObject", &E::firstSelectedGameObject, &E::firstSelectedGameObject)
        .ReadOnly("alreadySelecting", &E::IsSelectionInProgress)
        // What every raycaster finds under the event data's position, front first.
        .Method("RaycastAll", [](E& e, engine::PointerEventData* data) {
            // The event data arrives as a pointer that may be null, and it is dereferenced two
            // lines below.
            if (!data) throw std::invalid_argument("RaycastAll needs event data");
            std::vector<engine::RaycastResult> hits;
            e.RaycastAll(*data, hits);
            return ScriptRaycastResult::From(hits);
        })
        .ReadOnly("currentSelectedGameObject", &E::GetCurrentSelectedGameObject)
        .Method("SetSelectedGameObject", [](E& e, engine::GameObject* g) { e.SetSelectedGameObject(g); })
        .Method("IsPointerOverGameObject", [](const E& e, std::optional<int> id) { return e.IsPointerOverGameObject(id.value_or(-1)); })
        .StaticReadOnly("current", [] { return E::current(); });
    Addable<engine::EventSystem>();
}

}  // namespace host::bind
