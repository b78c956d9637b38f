/*
 * Converts points between screen, world and a rectangle's own space for scripts, all through
 * static calls. The engine writes a converted point to an output argument, which Lua lacks, so the
 * two conversions return it as a second result beside the flag.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/RectTransform.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// The conversions return the success flag and the point: local ok, p = ...(rect, screenPoint).
void RectTransformUtility(lua_State* L) {
    using U = engine::RectTransformUtility;
    using engine::RectTransform;
    using engine::Vector2;
    script::ClassBuilder<StaticClass<U>>(L, "RectTransformUtility")
        .Static("ScreenPointToLocalPointInRectangle", [](RectTransform* r, Vector2 p) {
            Vector2 local;
            // The point is returned whatever the flag says, so a script has to check ok before it
            // uses the point.
            bool ok = U::ScreenPointToLocalPointInRectangle(r, p, local);
            return std::make_tuple(ok, local);
        })
        .Static("ScreenPointToWorldPointInRectangle", [](RectTransform* r, Vector2 p) {
            engine::Vector3 world;
            bool ok = U::ScreenPointToWorldPointInRectangle(r, p, world);
            return std::make_tuple(ok, world);
        })
        .Static("RectangleContainsScreenPoint", [](RectTransform* r, Vector2 p) { return U::RectangleContainsScreenPoint(r, p); })
        .Static("WorldToScreenPoint", [](engine::Vector3 w) { return U::WorldToScreenPoint(w); });
}

}  // namespace host::bind
