/*
 * Gives scripts shader lookup by name, property checks and the conversion of a property name to
 * its ID; of the bound fields, only the render queue can be written.
 */
#include "engine/asset/Shader.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Shader(lua_State* L) {
    using S = engine::Shader;
    script::ClassBuilder<S, engine::Object>(L, "Shader")
        .ReadOnly("name", [](const S& s) { return s.name; })
        .ReadOnly("isSupported", &S::IsSupported)
        .Property("renderQueue", &S::renderQueue, &S::renderQueue)
        .Method("HasProperty", [](const S& s, const std::string& n) { return s.HasProperty(n); })
        .Static("Find", [](const std::string& n) { return S::Find(n); })
        .Static("PropertyToID", [](const std::string& n) { return S::PropertyToID(n); });
}

}  // namespace host::bind
