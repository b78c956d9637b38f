#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"
#include "bind/ScriptEventData.h"
#include "bind/ScriptRaycastResult.h"

namespace host::bind {

// A canvas's raycaster: r:Raycast(eventData) returns the graphics under the event's position,
// front first, as RaycastResult values.
void GraphicRaycaster(lua_State* L) {
    using G = engine::GraphicRaycaster;
    script::ClassBuilder<G, engine::UIBehaviour>(L, "GraphicRaycaster")
        // reflection-table field
        .Property("ignoreReversedGraphics", &G::ignoreReversedGraphics, &G::ignoreReversedGraphics)
        .ReadOnly("canvas", &G::GetCanvas)
        .ReadOnly("sortOrderPriority", &G::SortOrderPriority)
        .Method("Raycast", [](G& g, engine::PointerEventData* e) {
            if (!e) throw std::invalid_argument("Raycast needs event data");
            std::vector<engine::RaycastResult> hits;
            g.Raycast(*e, hits);
            return ScriptRaycastResult::From(hits);
        });
    Addable<G>();
}

}  // namespace host::bind
