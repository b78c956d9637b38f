/*
 * Binds the ray value type, built from an origin and a direction that stay writable, with GetPoint
 * to find a position along it.
 */
#include "bind/Bindings.h"
#include "script/lua/ClassBuilder.h"

namespace host::bind {

void Ray(lua_State* L) {
    using engine::Vector3;
    using R = engine::Ray;
    script::ClassBuilder<R>(L, "Ray")
        .Constructor([](Vector3 origin, Vector3 direction) { return R(origin, direction); })
        .Property("origin", &R::origin, &R::origin)
        .Property("direction", &R::direction, &R::direction)
        .Method("GetPoint", &R::GetPoint);
}

}  // namespace host::bind
