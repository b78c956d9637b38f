/*
 * Binds the line and trail renderers to Lua. A line's points are set by the script, singly or as a
 * whole list, whereas a trail is extended with AddPosition and emptied with Clear. Both are bound
 * as renderers and passed to Addable, and their widths and colours are plain engine fields.
 */
#include "engine/world/render/LineRenderer.h"

#include "engine/world/render/TrailRenderer.h"
#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

// Line and trail renderers: the points scripts set or read back.
void LineRenderer(lua_State* L) {
    using R = engine::LineRenderer;
    using engine::Color;
    // GetPositions returns a copy of the point list, so changing the result does not move the
    // line; the script has to hand the points back through SetPositions or SetPosition.
    script::ClassBuilder<R, engine::Renderer>(L, "LineRenderer")
        .Property("positionCount", &R::GetPositionCount, &R::SetPositionCount)
        .Method("SetPosition", &R::SetPosition)
        .Method("GetPosition", &R::GetPosition)
        .Method("SetPositions", &R::SetPositions)
        .Method("GetPositions", [](const R& r) { return r.positions; })
        .Property("startWidth", &R::startWidth, &R::startWidth)
        .Property("endWidth", &R::endWidth, &R::endWidth)
        .Property("widthMultiplier", &R::widthMultiplier, &R::widthMultiplier)
        .Property("startColor", &R::startColor, &R::startColor)
        .Property("endColor", &R::endColor, &R::endColor)
        .Property("useWorldSpace", &R::useWorldSpace, &R::useWorldSpace)
        .Property("loop", &R::loop, &R::loop);
    Addable<R>();

    using T = engine::TrailRenderer;
    // positionCount is read-only here, unlike on the line renderer, so a script cannot resize a
    // trail by assigning a count.
    script::ClassBuilder<T, engine::Renderer>(L, "TrailRenderer")
        .Method("Clear", &T::Clear)
        .ReadOnly("positionCount", &T::GetPositionCount)
        .Method("GetPosition", &T::GetPosition)
        .Method("AddPosition", &T::AddPosition)
        .Property("time", &T::time, &T::time)
        .Property("emitting", &T::emitting, &T::emitting)
        .Property("minVertexDistance", &T::minVertexDistance, &T::minVertexDistance)
        .Property("startWidth", &T::startWidth, &T::startWidth)
        .Property("endWidth", &T::endWidth, &T::endWidth)
        .Property("startColor", &T::startColor, &T::startColor)
        .Property("endColor", &T::endColor, &T::endColor)
        .Property("autodestruct", &T::autodestruct, &T::autodestruct);
    Addable<T>();
}

}  // namespace host::bind
